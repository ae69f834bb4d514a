// Renders the screen and print layouts of the four itemised documents to PNG at
// 15 twips a pixel, to look at next to their layouts:
//   render_itemised_pages <folder>
#include "bench/documents/SampleSlip.h"
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"
#include "platform/LayoutFonts.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

// Each kind in its own colour, so the coloured captions stand out.
class Colours : public platform::SettingsStore {
public:
    // Answers only the three colour keys, compared case-insensitively; every other key reads as an
    // empty string.
    QString read(const QString&, const QString&, const QString& key) const override {
        const QString lower = key.toLower();
        if (lower == QLatin1String("seikyu_color"))
            return QStringLiteral("16711680");
        if (lower == QLatin1String("nouhin_color"))
            return QStringLiteral("49152");
        if (lower == QLatin1String("mitsumori_color"))
            return QStringLiteral("255");
        return {};
    }
    // Writes are discarded and report a default-constructed result.
    platform::SettingsWriteResult write(const QString&, const QString&, const QString&,
                                        const QString&) override {
        return {};
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    platform::registerLayoutFonts();
    // A wrong argument count exits with 2 and a failed image write with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_itemised_pages <folder>\n");
        return 2;
    }
    // The folder is not created here; if it does not exist, the first save fails and the run
    // stops.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const slip::Slip slip = benchsupport::fullSlip();
    const Colours settings;
    const std::pair<documents::DocumentKind, const char*> kinds[] = {
        {documents::DocumentKind::Invoice, "invoice"},
        {documents::DocumentKind::DeliveryNote, "delivery"},
        {documents::DocumentKind::Quotation, "quotation"},
        {documents::DocumentKind::FreeForm, "freeform"},
    };
    // Four kinds times two layouts give eight files, e.g. invoice-screen.png and
    // invoice-print.png.
    for (const auto& [kind, name] : kinds) {
        for (const auto& [layout, suffix] :
             {std::pair{documents::Layout::Screen, "screen"}, {documents::Layout::Print, "print"}}) {
            const documents::DocumentPage page = documents::buildItemisedPage(kind, layout, slip, settings);
            // The twip size over 15 gives the image size in pixels, and scale(1/15) below lets the
            // renderer keep drawing in twips.
            QImage image(page.width() / 15, page.height() / 15, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            // Antialiased edges, for a closer look at the output.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(1.0 / 15, 1.0 / 15);
            documents::PageRenderer::paint(painter, page);
            painter.end();
            const QString path =
                folder.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(name), QLatin1String(suffix)));
            // The first file that cannot be saved stops the run; files already written remain.
            if (!image.save(path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
