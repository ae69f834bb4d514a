// Writing and reading one full slip file, as Save and Open do.
#include "files/SlipFile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

app::Slip fullSlip() {
    app::Slip slip;
    for (int i = 0; i < app::kSlipFieldCount; ++i)
        slip.setText(static_cast<app::SlipField>(i), QStringLiteral("株式会社テスト商事 品番%1-ABC").arg(i));
    slip.setTax1(false);
    for (int n = 1; n <= app::kSlipLineCount; n += 2)
        slip.setCheck(n, true);
    return slip;
}

void BM_writeSlipFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("伝票.prf"));
    const app::Slip slip = fullSlip();
    for (auto _ : state) {
        const files::WriteSlipResult result = files::writeSlipFile(path, slip);
        if (!result.ok)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_writeSlipFile);

void BM_readSlipFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("伝票.prf"));
    if (!files::writeSlipFile(path, fullSlip()).ok)
        state.SkipWithError("write failed");
    for (auto _ : state) {
        const files::ReadSlipResult result = files::readSlipFile(path);
        benchmark::DoNotOptimize(result.content.texts);
        if (result.status != files::ReadStatus::Ok)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_readSlipFile);

} // namespace

BENCHMARK_MAIN();
