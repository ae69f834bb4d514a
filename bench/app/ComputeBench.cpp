// One press of Compute on the real main window (offscreen) with all ten lines
// filled: the calculation and the window showing its results. Goal: under 5 ms.
#include "app/SlipSession.h"
#include "app/windows/MainWindow.h"
#include "bench/support/YesPrompter.h"
#include "platform/FileDialogs.h"
#include "platform/PrinterService.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::YesPrompter;

class NoSettings : public platform::SettingsStore {
public:
    QString read(const QString&, const QString&, const QString&) const override { return {}; }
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

void BM_ComputeOnTheMainWindow(benchmark::State& state) {
    YesPrompter prompter;
    NoSettings settings;
    NoDialogs dialogs;
    NoPrinter printer;
    app::SlipSession session(prompter, settings);
    app::MainWindow window(session, dialogs, printer);
    window.show();
    app::Slip& slip = session.slip();
    slip.setText(app::SlipField::月, QStringLiteral("4"));
    slip.setText(app::SlipField::日, QStringLiteral("15"));
    for (int n = 1; n <= app::kSlipLineCount; ++n) {
        slip.setText(app::数量(n), QString::number(n) + QStringLiteral(".5"));
        slip.setText(app::単価(n), QStringLiteral("1,") + QString::number(100 + 37 * n));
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
