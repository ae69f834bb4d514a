// Searches of the window and of perido-ledger list on a server ledger of ten busy years
// (200,000 entries), made through the store's own append.
#include "ledger/PgLedgerStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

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

ledger::PgLedgerStore& store() {
    static ledger::PgLedgerStore server(serverScript(QStringLiteral("start")),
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
    const ledger::OpenResult opened = server.open(ledger::LedgerStore::Access::Record);
    if (!opened.ok) {
        std::fprintf(stderr, "%s\n", opened.error.toUtf8().constData());
        return false;
    }
    const std::optional<ledger::LedgerSummary> all = server.summarise({});
    for (qint64 n = all ? all->count : 0; n < kEntries; ++n) {
        if (!server.append(issueNumber(n)).ok)
            return false;
        if (n % 20000 == 0)
            std::fprintf(stderr, "ledger: %lld entries\n", static_cast<long long>(n));
    }
    return true;
}

void search(benchmark::State& state, const ledger::LedgerFilter& filter, qint64 limit) {
    qint64 rows = 0;
    for (auto _ : state) {
        const ledger::QueryResult found =
            store().query(filter, {ledger::LedgerColumn::IssuedAt, false}, 0, limit);
        const std::optional<ledger::LedgerSummary> summary = store().summarise(filter);
        if (!found.ok || !summary)
            state.SkipWithError("search failed");
        rows = summary ? summary->count : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matched"] = double(rows);
}

ledger::LedgerFilter party() {
    ledger::LedgerFilter filter;
    filter.party = QStringLiteral("取引先123");
    return filter;
}
ledger::LedgerFilter slipMonth() {
    ledger::LedgerFilter filter;
    filter.slipFrom = QDate(2021, 3, 1);
    filter.slipTo = QDate(2021, 3, 31);
    return filter;
}
ledger::LedgerFilter amountRange() {
    ledger::LedgerFilter filter;
    filter.minTotal = 100000;
    filter.maxTotal = 101000;
    return filter;
}
ledger::LedgerFilter partyAndYear() {
    ledger::LedgerFilter filter = party();
    filter.issuedFrom = QDate(2022, 1, 1);
    filter.issuedTo = QDate(2022, 12, 31);
    return filter;
}
ledger::LedgerFilter monthAndAmount() {
    ledger::LedgerFilter filter = slipMonth();
    filter.minTotal = 500000;
    return filter;
}
ledger::LedgerFilter receiptsOfAYear() {
    ledger::LedgerFilter filter;
    filter.kind = documents::DocumentKind::Receipt;
    filter.issuedFrom = QDate(2024, 1, 1);
    filter.issuedTo = QDate(2024, 12, 31);
    return filter;
}

// All matching rows, as perido-ledger list gives them.
BENCHMARK_CAPTURE(search, party, party(), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, slip_month, slipMonth(), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, amount_range, amountRange(), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, party_and_issue_year, partyAndYear(), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, slip_month_and_min_amount, monthAndAmount(), -1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, receipts_of_a_year, receiptsOfAYear(), -1)->Unit(benchmark::kMillisecond);
// No condition: the newest page of a window's table and the count and total of all.
BENCHMARK_CAPTURE(search, everything_first_500, ledger::LedgerFilter{}, 500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const bool ready = fill();
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    serverScript(QStringLiteral("stop"));
    benchmark::Shutdown();
    return ready ? 0 : 1;
}
