// Exporting slips to PDF, in a PDF each or one a document, next to what a user has
// without perido-pdf: printing the same invoice through the cups-pdf queue.
// Each export runs the whole path of the program: read the slip file, the pre-check's
// calculation, the page builder, the renderer, and the file written beside its target.
#include "bench/support/PeakMemory.h"
#include "documents/DocumentColour.h"
#include "documents/DocumentKind.h"
#include "documents/PageRenderer.h"
#include "files/SlipFile.h"
#include "pdf/ExportOptions.h"
#include "pdf/PdfExport.h"
#include "pdf/SlipPageMaker.h"
#include "platform/IniSettingsStore.h"
#include "platform/LayoutFonts.h"
#include "slip/Slip.h"
#include "tests/support/CupsPdfQueue.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <sys/resource.h>

namespace {

using documents::DocumentKind;

slip::Slip slipNumber(int i) {
    using slip::SlipField;
    slip::Slip slip;
    slip.setText(SlipField::年, QStringLiteral("2026"));
    slip.setText(SlipField::月, QString::number(1 + i % 12));
    slip.setText(SlipField::日, QString::number(1 + i % 28));
    slip.setText(SlipField::書類種別, QStringLiteral("作業報告書"));
    slip.setText(SlipField::伝票番号, QStringLiteral("A-%1").arg(i, 5, 10, QLatin1Char('0')));
    slip.setText(SlipField::発行先, QStringLiteral("株式会社東和商事 第%1営業部").arg(i % 9 + 1));
    slip.setText(SlipField::敬称, QStringLiteral("御中"));
    slip.setText(SlipField::科目, QStringLiteral("売掛金"));
    slip.setText(SlipField::コメント, QStringLiteral("下記の作業を完了しました。"));
    slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
    slip.setText(SlipField::住所1, QStringLiteral("東京都港区芝公園1-2-3"));
    slip.setText(SlipField::住所2, QStringLiteral("第二ビル三階"));
    slip.setText(SlipField::担当, QStringLiteral("山田花子"));
    slip.setText(SlipField::備考1, QStringLiteral("月末締め翌月払い"));
    slip.setText(SlipField::但し, QStringLiteral("部品代として"));
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setTax1(i % 2 == 0);
    for (int n = 1; n <= 5; ++n) {
        slip.setText(slip::名称(n), QStringLiteral("部品 %1-%2").arg(i).arg(n));
        slip.setText(slip::数量(n), QString::number(n + i % 7));
        slip.setText(slip::単価(n), QString::number(120 * n + i));
    }
    return slip;
}

// The peak resident memory since the last reset, in MB.
double peakMemoryMb() {
    return std::max(0L, benchsupport::statusKiB("VmHWM:")) / 1024.0;
}

// Slip files of a mix of documents and the settings a user would have.
class Slips {
public:
    explicit Slips(int count) : settings_(dir_.filePath(QStringLiteral("config"))) {
        documents::storeColour(settings_, QStringLiteral("Seikyu_Color"), QStringLiteral("16711680"));
        documents::storeColour(settings_, QStringLiteral("Nouhin_Color"), QStringLiteral("49152"));
        for (int i = 0; i < count; ++i) {
            const QString path = dir_.filePath(QStringLiteral("slip%1.prf").arg(i));
            files::writeSlipFile(path, slipNumber(i));
            paths_ << path;
        }
        for (DocumentKind kind : documents::kAllDocumentKinds)
            makers_.push_back(std::make_unique<pdf::SlipPageMaker>(kind, true, settings_));
    }
    int count() const { return int(paths_.size()); }
    const QString& path(int i) const { return paths_.at(i); }
    // Slip i is the (i mod 7)-th document: the invoice first.
    const pdf::SlipPageMaker& maker(int i) const { return *makers_[size_t(i) % makers_.size()]; }
    QString output(const QString& name) const { return dir_.filePath(QStringLiteral("out/") + name); }
    void clearOutput() const {
        QDir(dir_.filePath(QStringLiteral("out"))).removeRecursively();
        QDir().mkpath(dir_.filePath(QStringLiteral("out")));
    }
    platform::SettingsStore& settings() { return settings_; }

private:
    QTemporaryDir dir_;
    platform::IniSettingsStore settings_;
    QStringList paths_;
    std::vector<std::unique_ptr<pdf::SlipPageMaker>> makers_;
};

// CPU seconds of this process, all threads: on a machine shared with other work the
// wall clock also counts the waits for a core.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void report(benchmark::State& state, int slips, double seconds, double cpuSeconds, double peakMb) {
    state.counters["slips_per_s"] = slips / seconds;
    state.counters["ms_per_slip"] = seconds * 1000.0 / slips;
    state.counters["cpu_ms_per_slip"] = cpuSeconds * 1000.0 / slips;
    state.counters["peak_MB"] = peakMb;
}

// range(0) slips; range(1) 0: a PDF each, 1: one PDF a document with a page a slip.
// Slip i is the (i mod 7)-th document, exported as perido-pdf does it: one run a document.
void BM_ExportSlips(benchmark::State& state) {
    const int count = int(state.range(0));
    const bool combined = state.range(1) == 1;
    Slips slips(count);
    std::vector<pdf::ExportOptions> runs;
    for (size_t k = 0; k < documents::kAllDocumentKinds.size() && int(k) < count; ++k) {
        pdf::ExportOptions& options = runs.emplace_back();
        options.kind = documents::kAllDocumentKinds[k];
        options.answerYes = true;
        options.combine = combined;
        if (combined)
            options.output = slips.output(pdf::asciiName(options.kind) + QStringLiteral(".pdf"));
        else
            options.outputDir = slips.output(QString());
        for (int i = int(k); i < count; i += int(documents::kAllDocumentKinds.size()))
            options.slips << slips.path(i);
    }
    double seconds = 0;
    double cpuSeconds = 0;
    int exported = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        slips.clearOutput();
        benchsupport::resetPeakMemory();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        for (const pdf::ExportOptions& options : runs) {
            QString error;
            pdf::PdfExport exporter(options, slips.settings(), [&](const QString& line) { error = line; });
            if (exporter.run() != pdf::kExitAllWritten) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += processCpuSeconds() - cpuStart;
        exported += count;
        peak = std::max(peak, peakMemoryMb());
    }
    report(state, exported, seconds, cpuSeconds, peak);
}
BENCHMARK(BM_ExportSlips)->Args({1, 0})->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportSlips)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The invoice of slip 0, printed as the desktop program prints it: the default
// printer, a cups-pdf queue, until its PDF is complete.
void BM_PrintInvoiceThroughQueue(benchmark::State& state) {
    const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
    if (!testsupport::isCupsPdfQueue(queue)) {
        state.SkipWithError("no default cups-pdf queue (scripts/cups-pdf-queue.sh sets one up)");
        return;
    }
    const QString folder = testsupport::cupsPdfFolder(queue.printerName());
    Slips slips(1);
    double seconds = 0;
    double cpuSeconds = 0;
    int printed = 0;
    double peak = 0;
    for (auto _ : state) {
        benchsupport::resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        const pdf::SlipPageMaker::Result made = slips.maker(0).make(slips.path(0));
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(queue.printerName());
        const QString tag = testsupport::uniqueJobTag(QStringLiteral("perido-bench"));
        printer.setDocName(tag);
        if (!made.page || !documents::PageRenderer::print(printer, *made.page)) {
            state.SkipWithError("printing failed");
            return;
        }
        const QString sheet = testsupport::waitForCupsPdfJob(folder, tag, 5);
        if (sheet.isEmpty()) {
            state.SkipWithError("the queue wrote no PDF");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += processCpuSeconds() - cpuStart; // the spooler's and filters' own time is not in it
        ++printed;
        peak = std::max(peak, peakMemoryMb());
        state.PauseTiming();
        QFile::remove(sheet);
        state.ResumeTiming();
    }
    report(state, printed, seconds, cpuSeconds, peak);
}
BENCHMARK(BM_PrintInvoiceThroughQueue)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::registerLayoutFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
