// One calculation of a slip with all ten lines filled; the goal is under 20 µs.
#include "bench/support/YesPrompter.h"
#include "calc/SlipCalculator.h"
#include "slip/Slip.h"
#include "slip/WindowVariables.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::YesPrompter;

void fillTenLines(slip::Slip& slip) {
    slip.setText(slip::SlipField::月, QStringLiteral("4"));
    slip.setText(slip::SlipField::日, QStringLiteral("15"));
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        slip.setText(slip::数量(n), QString::number(n) + QStringLiteral(".5"));
        slip.setText(slip::単価(n), QStringLiteral("1,") + QString::number(100 + 37 * n));
        slip.setCheck(n, n % 4 == 0);
    }
}

void BM_CalculateTenLineSlip(benchmark::State& state, bool tax1) {
    slip::Slip slip;
    slip::WindowVariables vars;
    YesPrompter prompter;
    fillTenLines(slip);
    slip.setTax1(tax1);
    // The calculator is built once and works on the same slip and vars, so each iteration
    // recalculates the same filled lines.
    calc::SlipCalculator calculator(slip, vars, prompter);
    for (auto _ : state) {
        calculator.計算開始処理();
        // Reading 印紙額 after each run keeps the calculation from being optimized away.
        benchmark::DoNotOptimize(slip.text(slip::SlipField::印紙額));
    }
}

BENCHMARK_CAPTURE(BM_CalculateTenLineSlip, TaxInclusive, true);
BENCHMARK_CAPTURE(BM_CalculateTenLineSlip, TaxExclusive, false);

} // namespace
