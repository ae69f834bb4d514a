// Completion while typing in 名称 and 発行先: 10,000 items and 5,000 customers with the
// ledger's other counterparties. Goal: under 20 ms a keystroke.
#include "ledger/NameCompletion.h"

#include <benchmark/benchmark.h>

namespace {

// Builds count candidates, each named by the stem plus n written in base kana.size() with the kana
// as digits, lowest digit first, then n itself: with the 35 kana, n = 36 gives 36 % 35 = 1 (イ),
// then 1 % 35 = 1 (イ), so "食パンイイ36"; n = 0 adds no kana, so its name is the stem plus "0".
std::vector<ledger::NameCompletion::Candidate> candidates(int count, const QString& stem) {
    const QString kana =
        QStringLiteral("アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ");
    std::vector<ledger::NameCompletion::Candidate> list;
    for (int n = 0; n < count; ++n) {
        QString name = stem;
        for (int k = n; k > 0; k /= static_cast<int>(kana.size()))
            name += kana.at(k % kana.size());
        // Besides the name, each candidate gets the code "C<n>", n % 3 and (n * 37) % 500, so
        // neighbouring candidates differ in every field.
        list.push_back({name + QString::number(n), QStringLiteral("C%1").arg(n), n % 3, (n * 37) % 500});
    }
    return list;
}

void BM_CompleteItems(benchmark::State& state) {
    const ledger::NameCompletion completion(candidates(10000, QStringLiteral("食パン")));
    const QString typed[] = {QStringLiteral("食"), QStringLiteral("食パ"), QStringLiteral("ｶｷ"),
                             QStringLiteral("c99")};
    size_t i = 0;
    // One offers call per iteration, cycling through the four inputs by i++ % 4.
    for (auto _ : state)
        benchmark::DoNotOptimize(completion.offers(typed[i++ % 4], 20));
}
BENCHMARK(BM_CompleteItems)->Unit(benchmark::kMillisecond);

// A keystroke that matches nothing scans every candidate: the slowest case.
void BM_CompleteCustomersNoMatch(benchmark::State& state) {
    const ledger::NameCompletion completion(candidates(5000, QStringLiteral("喫茶")));
    for (auto _ : state)
        benchmark::DoNotOptimize(completion.offers(QStringLiteral("存在しない名前"), 20));
}
BENCHMARK(BM_CompleteCustomersNoMatch)->Unit(benchmark::kMillisecond);

void BM_BuildItemCompletion(benchmark::State& state) {
    // The list is made once outside the loop, so only the NameCompletion construction from it is
    // timed.
    const auto list = candidates(10000, QStringLiteral("食パン"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ledger::NameCompletion(list));
}
BENCHMARK(BM_BuildItemCompletion)->Unit(benchmark::kMillisecond);

} // namespace
