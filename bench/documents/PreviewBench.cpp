// Opening an itemised preview on the real window (offscreen), with all ten lines of
// the slip filled: the window, its page built from the slip, and its first paint.
// Goal: under 30 ms.
#include "bench/documents/SampleSlip.h"
#include "bench/support/QuietPlatform.h"
#include "bench/support/YesPrompter.h"
#include "documents/windows/ItemisedPreviewWindow.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "platform/LayoutFonts.h"
#include "slip/SlipSession.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::NoDialogs;
using benchsupport::NoPrinter;
using benchsupport::YesPrompter;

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
    testsupport::MemorySettingsStore settings = benchsupport::blueInvoices();
    NoDialogs dialogs;
    NoPrinter printer;
    slip::SlipSession session(prompter, settings);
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
