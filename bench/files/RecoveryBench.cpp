// The recovery copy of a full slip: what one write costs at the end of a pause,
// the encoding, the temporary file, its flush to the disk and the rename included.
#include "files/RecoveryFile.h"
#include "files/SlipRecovery.h"
#include "slip/Slip.h"
#include "slip/WindowVariables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Every field as full as a user can type it: the limited ones to their length in
// full-width characters (digits where numbers go), the others to a long line.
slip::Slip fullSlip() {
    slip::Slip slip;
    for (int i = 0; i < slip::kSlipFieldCount; ++i) {
        const auto field = static_cast<slip::SlipField>(i);
        const int bytes = slip::maxLength(field);
        const bool number = field == slip::SlipField::税率 || field == slip::SlipField::月 ||
                            field == slip::SlipField::日 ||
                            (i >= static_cast<int>(slip::数量(1)) && i <= static_cast<int>(slip::単価(10)));
        if (number)
            slip.setText(field, QString(bytes, QLatin1Char('9')));
        else
            slip.setText(field, QString(bytes > 0 ? std::max(1, bytes / 2) : 64, QChar(u'漢')));
    }
    slip.setTax1(false);
    for (int n = 1; n <= slip::kSlipLineCount; n += 2)
        slip.setCheck(n, true);
    return slip;
}

// In the working folder rather than a memory file system, so the flush reaches a disk.
void BM_RecoveryWriteOfAFullSlip(benchmark::State& state) {
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-recovery-XXXXXX"));
    files::RecoveryFile file(dir.filePath(QStringLiteral("perido")));
    slip::Slip slip = fullSlip();
    slip::WindowVariables vars;
    vars.currentFileName = QStringLiteral("/home/user/伝票/見積書-2026-12.prf");
    files::SlipRecovery recovery(slip, vars, file);
    bool failed = false;
    recovery.setLog([&failed](const QString&) { failed = true; });
    for (auto _ : state) {
        slip.setDatare(QStringLiteral("1"));
        recovery.writeNow();
    }
    if (failed)
        state.SkipWithError("the copy could not be written");
    state.counters["copy_bytes"] = static_cast<double>(QFile(file.path()).size());
    state.counters["writes"] = recovery.writes();
}
BENCHMARK(BM_RecoveryWriteOfAFullSlip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
