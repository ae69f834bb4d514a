// Searches of the window and of perido-ledger list on a server ledger of ten busy years
// (200,000 entries), made through the store's own append.
#include "ledger/PgLedgerStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr qint64 kEntries = 200000;

QString serverScript(const QString& action) {
    QProcess script;
    script.start(QStringLiteral(PERIDO_POSTGRES_SERVER), {action, QStringLiteral(PERIDO_BENCH_SERVER_DIR)});
    script.waitForFinished(300000);
    if (script.exitCode() != 0)
        std::fprintf(stderr, "%s\n", script.readAllStandardError().constData());
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

QTemporaryDir& home() {
    static QTemporaryDir dir;
    return dir;
}

const QString& connection() {
    static const QString started = serverScript(QStringLiteral("start"));
    return started;
}

ledger::PgLedgerStore& store() {
    static ledger::PgLedgerStore server(connection(),
                                        home().filePath(QStringLiteral("ledger-queue.sqlite3")));
    return server;
}

// Fifty documents a day over ten years, to 500 counterparties, a small PDF each.
ledger::IssueRecord issueNumber(qint64 n) {
    ledger::IssueRecord record;
    const QDate day = QDate(2016, 1, 1).addDays(n / 50);
    record.issuedAt = QDateTime(day, QTime(9, 0).addSecs(int(n % 50) * 60), Qt::UTC);
    record.issuedDate = day;
    record.kind = n % 10 == 0 ? documents::DocumentKind::Receipt : documents::DocumentKind::Invoice;
    record.slipDate = day.addDays(-int(n % 5));
    record.slipDateText = record.slipDate->toString(Qt::ISODate);
    record.slipNumber = QStringLiteral("No.%1").arg(n);
    record.party = QStringLiteral("取引先%1 株式会社").arg(n % 500, 3, 10, QLatin1Char('0'));
    record.honorific = QStringLiteral("御中");
    record.total = 1000 + (n * 7919) % 2000000;
    record.rates = {{QStringLiteral("10"), *record.total * 10 / 11, *record.total - *record.total * 10 / 11}};
    record.taxInclusive = true;
    record.rules = QStringLiteral("current");
    record.registrationNumber = QStringLiteral("T1234567890123");
    record.slipFile = QByteArray("4.20.0000\r\n") + record.party.toUtf8();
    record.pdf = QByteArray("%PDF-1.4\n") + QByteArray(1024, 'x') + QByteArray::number(n) + "\n%%EOF\n";
    return record;
}

bool fill() {
    ledger::PgLedgerStore& server = store();
    const platform::Result<ledger::Opened> opened = server.open(ledger::LedgerStore::Access::Record);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.reason().toUtf8().constData());
        return false;
    }
    const platform::Result<ledger::LedgerSummary> all = server.summarise({});
    for (qint64 n = all ? all->count : 0; n < kEntries; ++n) {
        if (!server.append(issueNumber(n)).ok())
            return false;
        if (n % 20000 == 0)
            std::fprintf(stderr, "ledger: %lld entries\n", static_cast<long long>(n));
    }
    return true;
}

struct SearchCase {
    const char* name;
    ledger::LedgerFilter filter;
    // Listing every row of ten years is an export, not a search: the window shows a page.
    bool listed = true;
};

// The local ledger's bench asks the same kinds of questions.
const std::vector<SearchCase>& searchCases() {
    using documents::DocumentKind;
    static const std::vector<SearchCase> cases = {
        {"none", {}, false},
        {"party", {.party = QStringLiteral("取引先123 株式会社")}},
        {"party_part", {.party = QStringLiteral("取引先12")}},
        {"party_part_of_every_name", {.party = QStringLiteral("株式会社")}, false},
        {"amount_range", {.minTotal = 100000, .maxTotal = 101000}},
        {"slip_month", {.slipFrom = QDate(2021, 3, 1), .slipTo = QDate(2021, 3, 31)}},
        {"issued_day", {.issuedFrom = QDate(2024, 6, 3), .issuedTo = QDate(2024, 6, 3)}},
        {"kind_receipt", {.kind = DocumentKind::Receipt}},
        {"party_and_amount", {.minTotal = 500000, .party = QStringLiteral("取引先123")}},
        {"party_and_issue_year",
         {.issuedFrom = QDate(2022, 1, 1),
          .issuedTo = QDate(2022, 12, 31),
          .party = QStringLiteral("取引先123")}},
        {"slip_month_and_party_part",
         {.slipFrom = QDate(2021, 3, 1), .slipTo = QDate(2021, 3, 31), .party = QStringLiteral("取引先4")}},
    };
    return cases;
}

// What the window does at each keystroke: the count and total, and the first page of
// rows, newest first.
void BM_WindowSearch(benchmark::State& state, const SearchCase& c) {
    qint64 found = 0;
    for (auto _ : state) {
        const platform::Result<ledger::LedgerSummary> summary = store().summarise(c.filter);
        const auto page = store().query(c.filter, {ledger::LedgerColumn::IssuedAt, false}, 0, 200);
        if (!summary || !page)
            state.SkipWithError("search failed");
        found = summary ? summary->count : 0;
        benchmark::DoNotOptimize(page);
    }
    state.counters["found"] = double(found);
}

// What perido-ledger list does: every matching row, as its table shows it or whole as
// its CSV holds it.
void BM_ListSearch(benchmark::State& state, const SearchCase& c, ledger::EntryDetail detail) {
    size_t rows = 0;
    for (auto _ : state) {
        const auto found = store().query(c.filter, {}, 0, -1, detail);
        if (!found)
            state.SkipWithError("search failed");
        rows = found ? found->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
}

// Opening the server ledger as the window and perido-ledger do: connecting, and the
// chain's numbering, links and newest hash checked.
void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        ledger::PgLedgerStore server(connection(), home().filePath(QStringLiteral("open-queue.sqlite3")));
        const platform::Result<ledger::Opened> opened = server.open(ledger::LedgerStore::Access::Read);
        if (!opened || !opened->chain || *opened->chain)
            state.SkipWithError("the ledger did not open whole");
    }
}

// What 発行先 offers when it takes the focus: the counterparties, most recent first,
// each with its latest honorific.
void BM_Counterparties(benchmark::State& state) {
    size_t offered = 0;
    for (auto _ : state) {
        const auto parties = store().counterparties(1000);
        offered = parties ? parties->size() : 0;
        benchmark::DoNotOptimize(offered);
    }
    state.counters["offered"] = double(offered);
}

BENCHMARK(BM_Counterparties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const SearchCase& c : searchCases()) {
        benchmark::RegisterBenchmark((std::string("window/") + c.name).c_str(), BM_WindowSearch, c)
            ->Unit(benchmark::kMillisecond);
        if (c.listed) {
            benchmark::RegisterBenchmark((std::string("list/") + c.name).c_str(), BM_ListSearch, c,
                                         ledger::EntryDetail::Listed)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("csv/") + c.name).c_str(), BM_ListSearch, c,
                                         ledger::EntryDetail::Whole)
                ->Unit(benchmark::kMillisecond);
        }
    }
    const bool ready = fill();
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    serverScript(QStringLiteral("stop"));
    benchmark::Shutdown();
    return ready ? 0 : 1;
}
