#include "pdf/PdfFile.h"

#include "documents/PageRenderer.h"
#include "platform/FileSystem.h"
#include "slip/AppVersion.h"

#include <QPageLayout>
#include <QPdfWriter>

namespace pdf {

namespace {

// The sheet is the page itself: printing puts the page on paper at this size, and
// a PDF has no unprintable edge to leave room for.
QPageLayout layoutFor(const documents::DocumentPage& page) {
    const QSizeF points(page.width() / 20.0, page.height() / 20.0);
    const bool landscape = points.width() > points.height();
    const QPageSize size(landscape ? points.transposed() : points, QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
}

} // namespace

PdfFile::PdfFile(const QString& path, const QString& title) : title_(title), file_(path) {}

PdfFile::~PdfFile() {
    if (painter_.isActive())
        painter_.end();
    if (file_.isOpen())
        file_.cancelWriting();
}

void PdfFile::fail(const QString& error) {
    if (error_.isEmpty())
        error_ = error;
}

bool PdfFile::start(const documents::DocumentPage& page) {
    if (!file_.open(QIODevice::WriteOnly)) {
        fail(file_.errorString());
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&file_);
    writer_->setResolution(kResolution);
    writer_->setTitle(title_);
    writer_->setCreator(QStringLiteral("ペリド ") + slip::versionText());
    writer_->setPageLayout(layoutFor(page));
    if (!painter_.begin(writer_.get())) {
        fail(QStringLiteral("PDF を作成できません"));
        return false;
    }
    return true;
}

bool PdfFile::addPage(const documents::DocumentPage& page) {
    if (!error_.isEmpty())
        return false;
    if (pages_ == 0) {
        if (!start(page))
            return false;
    } else {
        writer_->setPageLayout(layoutFor(page));
        if (!writer_->newPage()) {
            fail(QStringLiteral("PDF にページを追加できません"));
            return false;
        }
    }
    painter_.save();
    // One twip a unit, as on a printer.
    painter_.scale(kResolution / 1440.0, kResolution / 1440.0);
    documents::PageRenderer::paint(painter_, page);
    painter_.restore();
    ++pages_;
    return true;
}

bool PdfFile::commit() {
    if (pages_ == 0)
        fail(QStringLiteral("ページがありません"));
    if (!error_.isEmpty())
        return false;
    painter_.end();
    // The writer reports no failed write of its own; the file does.
    QString error;
    if (!platform::commitWhole(file_, &error)) {
        fail(error);
        return false;
    }
    return true;
}

} // namespace pdf
