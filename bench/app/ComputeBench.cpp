// One press of Compute on the real main window (offscreen) with all ten lines
// filled: the calculation and the window showing its results. Goal: under 5 ms.
#include "app/windows/MainWindow.h"
#include "bench/support/QuietPlatform.h"
#include "bench/support/YesPrompter.h"
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::NoDialogs;
using benchsupport::NoPrinter;
using benchsupport::YesPrompter;

void BM_ComputeOnTheMainWindow(benchmark::State& state) {
    YesPrompter prompter;
    testsupport::MemorySettingsStore settings;
    NoDialogs dialogs;
    NoPrinter printer;
    slip::SlipSession session(prompter, settings);
    app::MainWindow window(session, dialogs, printer);
    window.show();
    slip::Slip& slip = session.slip();
    slip.setText(slip::SlipField::月, QStringLiteral("4"));
    slip.setText(slip::SlipField::日, QStringLiteral("15"));
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        slip.setText(slip::数量(n), QString::number(n) + QStringLiteral(".5"));
        slip.setText(slip::単価(n), QStringLiteral("1,") + QString::number(100 + 37 * n));
    }
    auto* compute = window.findChild<QPushButton*>(QStringLiteral("計算開始"));
    for (auto _ : state) {
        compute->click();
        // Let the fields repaint, as a user would see them.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.findChild<QLineEdit*>(QStringLiteral("印紙額"))->text());
    }
}
BENCHMARK(BM_ComputeOnTheMainWindow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
