// One calculation of a slip with all ten lines filled; the goal is under 20 µs.
#include "app/Slip.h"
#include "app/WindowVariables.h"
#include "bench/support/YesPrompter.h"
#include "calc/SlipCalculator.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::YesPrompter;

void fillTenLines(app::Slip& slip) {
    slip.setText(app::SlipField::月, QStringLiteral("4"));
    slip.setText(app::SlipField::日, QStringLiteral("15"));
    for (int n = 1; n <= app::kSlipLineCount; ++n) {
        slip.setText(app::数量(n), QString::number(n) + QStringLiteral(".5"));
        slip.setText(app::単価(n), QStringLiteral("1,") + QString::number(100 + 37 * n));
        slip.setCheck(n, n % 4 == 0);
    }
}

void BM_CalculateTenLineSlip(benchmark::State& state, bool tax1) {
    app::Slip slip;
    app::WindowVariables vars;
    YesPrompter prompter;
    fillTenLines(slip);
    slip.setTax1(tax1);
    calc::SlipCalculator calculator(slip, vars, prompter);
    for (auto _ : state) {
        calculator.計算開始処理();
        benchmark::DoNotOptimize(slip.text(app::SlipField::印紙額));
    }
}

BENCHMARK_CAPTURE(BM_CalculateTenLineSlip, TaxInclusive, true);
BENCHMARK_CAPTURE(BM_CalculateTenLineSlip, TaxExclusive, false);

} // namespace
