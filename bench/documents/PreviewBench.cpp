// Opening an itemised preview on the real window (offscreen), with all ten lines of
// the slip filled: the window, its page built from the slip, and its first paint.
// Goal: under 30 ms.
#include "app/SlipSession.h"
#include "bench/documents/SampleSlip.h"
#include "bench/support/YesPrompter.h"
#include "documents/windows/ItemisedPreviewWindow.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "platform/FileDialogs.h"
#include "platform/LayoutFonts.h"
#include "platform/PrinterService.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::YesPrompter;

class MemorySettings : public platform::SettingsStore {
public:
    QString read(const QString&, const QString&, const QString& key) const override {
        return key == QStringLiteral("Seikyu_Color") ? QStringLiteral("16711680") : QString();
    }
    void write(const QString&, const QString&, const QString&, const QString&) override {}
};

class NoDialogs : public platform::FileDialogs {
public:
    std::optional<QString> openFile(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const platform::FileDialogRequest&) override { return std::nullopt; }
};

class NoPrinter : public platform::PrinterService {
public:
    bool showPrinterDialog(const QString&, unsigned) override { return false; }
    QPagedPaintDevice& printer() override { return writer_; }

private:
    QTemporaryDir dir_;
    QPdfWriter writer_{dir_.filePath(QStringLiteral("bench.pdf"))};
};

// Counts the paints of the page, to show each opening did paint it.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void BM_OpenPreview(benchmark::State& state) {
    const auto kind = static_cast<documents::DocumentKind>(state.range(0));
    YesPrompter prompter;
    MemorySettings settings;
    NoDialogs dialogs;
    NoPrinter printer;
    app::SlipSession session(prompter, settings);
    benchsupport::fillFullSlip(session.slip());
    documents::PreviewContext context{session, printer, dialogs};
    PaintCounter counter;
    for (auto _ : state) {
        documents::ItemisedPreviewWindow window(kind, context);
        window.view()->installEventFilter(&counter);
        window.show();
        // Exposing the window paints it; then the paint is flushed as a user would see it.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.view());
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
    state.counters["paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    state.SetLabel(documents::kindInfo(kind).previewName.toStdString());
}
BENCHMARK(BM_OpenPreview)
    ->Arg(int(documents::DocumentKind::Invoice))
    ->Arg(int(documents::DocumentKind::DeliveryNote))
    ->Arg(int(documents::DocumentKind::Quotation))
    ->Arg(int(documents::DocumentKind::FreeForm))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // As the program does at start-up: the layouts' fonts are the IPA fonts here.
    platform::registerLayoutFonts();
    application.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
