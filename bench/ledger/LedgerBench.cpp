// The ledger of issued documents at ten years of a busy shop: 50 documents a day,
// 200,000 entries. Goals: a search of the window or of perido-ledger list under 50 ms,
// the window open under 300 ms, one issue recorded (PDF in hand, commit included)
// under 30 ms, and under 40 KB stored an entry.
//
// The ledger is made once through the recording code (the slip computed by the
// calculation, its page built, issueRecordOf and the SQLite store's append, one
// transaction an entry) and kept as bench-ledger.sqlite3 beside this program; a later
// run reuses it. The PDFs come from a pool of 64 real invoices, receipts and vouchers
// rendered by the document renderer, so an entry's size is a real one's; rendering
// 200,000 PDFs would take most of an hour and measure the renderer, not the ledger.
// PERIDO_LEDGER_BENCH_ENTRIES sets another size (e.g. 20000 for a quick look),
// PERIDO_LEDGER_BENCH_PATH another file (a ledger made on a RAM disk, where the commits'
// syncs cost nothing, is made in minutes instead of most of an hour, then copied back).
#include "bench/support/QuietPlatform.h"
#include "calc/SlipCalculator.h"
#include "documents/PageBuilder.h"
#include "documents/PdfDocument.h"
#include "ledger/IssueRecorder.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerWorker.h"
#include "ledger/SqliteLedgerStore.h"
#include "ledger/windows/LedgerWindow.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "slip/IssuerInfo.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"
#include "slip/WindowVariables.h"
#include "tests/support/MemorySettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

using documents::DocumentKind;
using slip::SlipField;

class SilentPrompter : public platform::Prompter {
public:
    platform::MessageAnswer ask(const QString&, platform::MessageIcon, platform::MessageButtons buttons,
                                const QString& = QString()) override {
        return buttons == platform::MessageButtons::Ok ? platform::MessageAnswer::Ok
                                                       : platform::MessageAnswer::Yes;
    }
};

using benchsupport::NoDialogs;

class NoShell : public platform::Shell {
public:
    int open(const QString&, const QString& = QString()) override { return platform::shellresult::kStarted; }
};

constexpr int kPerDay = 50;
constexpr int kParties = 2000;
const QDate kFirstDay(2016, 4, 1);

qint64 entriesWanted() {
    const QByteArray wanted = qgetenv("PERIDO_LEDGER_BENCH_ENTRIES");
    return wanted.isEmpty() ? 200000 : wanted.toLongLong();
}

QString ledgerPath() {
    const QByteArray chosen = qgetenv("PERIDO_LEDGER_BENCH_PATH");
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    return QStringLiteral(PERIDO_BENCH_FOLDER "/bench-ledger-") + QString::number(entriesWanted()) +
           QStringLiteral(".sqlite3");
}

QString partyName(int n) {
    static const char16_t* const kinds[] = {u"商店", u"工務店", u"株式会社", u"喫茶", u"事務所"};
    return QString::fromUtf16(kinds[n % 5]) + QStringLiteral("取引先%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Slip n of the generated years: a date 50 a day, a counterparty, two lines.
void fillSlip(slip::Slip& slip, qint64 n, std::mt19937& random) {
    const QDate day = kFirstDay.addDays(n / kPerDay);
    slip.setText(SlipField::年, QString::number(day.year()));
    slip.setText(SlipField::月, QString::number(day.month()));
    slip.setText(SlipField::日, QString::number(day.day()));
    slip.setText(SlipField::伝票番号, QStringLiteral("No.%1").arg(n + 1));
    slip.setText(SlipField::発行先, partyName(int(random() % kParties)));
    slip.setText(SlipField::敬称, n % 3 ? QStringLiteral("御中") : QStringLiteral("様"));
    slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(slip::名称(1), QStringLiteral("商品A"));
    slip.setText(slip::数量(1), QString::number(1 + random() % 20));
    slip.setText(slip::単価(1), QString::number(100 * (1 + random() % 500)));
    slip.setText(slip::名称(2), QStringLiteral("送料"));
    slip.setText(slip::数量(2), QStringLiteral("1"));
    slip.setText(slip::単価(2), QString::number(500 + random() % 1000));
}

DocumentKind kindOf(qint64 n) {
    // Mostly invoices, as a shop issues them.
    static constexpr DocumentKind kinds[] = {
        DocumentKind::Invoice, DocumentKind::Invoice,   DocumentKind::Invoice,     DocumentKind::DeliveryNote,
        DocumentKind::Receipt, DocumentKind::Quotation, DocumentKind::DepositSlip, DocumentKind::FreeForm};
    return kinds[n % 8];
}

struct Generator {
    testsupport::MemorySettingsStore settings;
    SilentPrompter prompter;
    slip::DocumentRules rules{slip::TaxRules::Current, QStringLiteral("T1234567890123")};
    std::vector<QByteArray> pdfPool;
    std::mt19937 random{20260401};

    documents::DocumentPage page(DocumentKind kind, const slip::Slip& slip) {
        switch (kind) {
        case DocumentKind::Receipt:
            return documents::buildReceiptPage(slip, QImage(), rules, slip::IssuerInfo{});
        case DocumentKind::DepositSlip:
        case DocumentKind::PaymentSlip:
            return documents::buildVoucherPage(kind, slip, settings);
        default:
            return documents::buildItemisedPage(kind, documents::Layout::Print, slip, settings, rules);
        }
    }

    // The record of slip n, as the previews and perido-pdf make it.
    ledger::IssueRecord record(qint64 n) {
        slip::Slip slip;
        slip::WindowVariables vars;
        fillSlip(slip, n, random);
        calc::SlipCalculator calculator(slip, vars, prompter);
        calculator.setRules(slip::TaxRules::Current);
        calculator.計算開始処理();
        const DocumentKind kind = kindOf(n);
        const documents::DocumentPage built = page(kind, slip);
        if (pdfPool.size() < 64)
            pdfPool.push_back(
                documents::PdfDocument::ofPage(built, QStringLiteral("bench")).value_or(QByteArray()));
        const QDate day = kFirstDay.addDays(n / kPerDay + random() % 3);
        const QDateTime issued(day, QTime(9, 0).addSecs(int(n % kPerDay) * 600), Qt::UTC);
        return ledger::issueRecordOf(kind, slip, rules, built, pdfPool[size_t(n % 64)],
                                     QStringLiteral("/home/user/伝票/%1.prf").arg(n + 1), issued);
    }
};

qint64 entriesIn(const QString& path) {
    if (!QFileInfo::exists(path))
        return 0;
    ledger::SqliteLedgerStore store(path);
    if (!store.open(ledger::LedgerStore::Access::Read).ok())
        return 0;
    const platform::Result<ledger::LedgerSummary> summary = store.summarise({});
    return summary ? summary->count : 0;
}

// Makes the ledger once; a run that was stopped goes on from where it stopped.
void ensureLedger() {
    const QString path = ledgerPath();
    const qint64 wanted = entriesWanted();
    qint64 have = entriesIn(path);
    if (have >= wanted)
        return;
    std::fprintf(stderr, "Generating %lld entries in %s (once; later runs reuse it)\n", wanted,
                 qPrintable(path));
    Generator generator;
    ledger::SqliteLedgerStore store(path);
    ledger::IssueRecorder recorder(store);
    QElapsedTimer timer;
    timer.start();
    for (qint64 n = 0; n < wanted; ++n) {
        ledger::IssueRecord record = generator.record(n); // keeps the random draws in step
        if (n < have)
            continue;
        const ledger::RecordOutcome outcome = recorder.record(record);
        if (!outcome.id.ok()) {
            std::fprintf(stderr, "recording failed: %s\n", qPrintable(outcome.id.reason()));
            std::exit(1);
        }
        if (n % 10000 == 0)
            std::fprintf(stderr, "  %lld entries, %.0f s\n", n, timer.elapsed() / 1000.0);
    }
}

struct SearchCase {
    const char* name;
    ledger::LedgerFilter filter;
};

const std::vector<SearchCase>& searchCases() {
    static const std::vector<SearchCase> cases = {
        {"none", {}},
        {"party", {.party = QStringLiteral("取引先0123")}},
        {"party_part", {.party = QStringLiteral("喫茶")}},
        {"amount_range", {.minTotal = 10000, .maxTotal = 12000}},
        {"slip_month", {.slipFrom = QDate(2021, 3, 1), .slipTo = QDate(2021, 3, 31)}},
        {"issued_day", {.issuedFrom = QDate(2024, 6, 3), .issuedTo = QDate(2024, 6, 3)}},
        {"kind_receipt", {.kind = DocumentKind::Receipt}},
        {"party_and_amount", {.minTotal = 50000, .party = QStringLiteral("取引先0123")}},
        {"slip_month_and_party_part",
         {.slipFrom = QDate(2021, 3, 1), .slipTo = QDate(2021, 3, 31), .party = QStringLiteral("工務店")}},
    };
    return cases;
}

// What the window does at each keystroke: the count and total, and the first page of rows.
void BM_WindowSearch(benchmark::State& state) {
    const SearchCase& c = searchCases()[size_t(state.range(0))];
    state.SetLabel(c.name);
    ledger::SqliteLedgerStore store(ledgerPath());
    if (!store.open(ledger::LedgerStore::Access::Read))
        state.SkipWithError("the ledger did not open");
    qint64 found = 0;
    for (auto _ : state) {
        found = store.summarise(c.filter)->count;
        benchmark::DoNotOptimize(store.query(c.filter, {ledger::LedgerColumn::IssuedAt, false}, 0, 200));
    }
    state.counters["found"] = double(found);
}

// A click on a column's heading with no condition: every entry ordered by that column,
// the count and total, and the first page.
void BM_WindowSort(benchmark::State& state) {
    static const char* const names[] = {"issued", "slip_date", "kind",  "slip_number",
                                        "party",  "amount",    "voided"};
    const auto column = static_cast<ledger::LedgerColumn>(state.range(0));
    state.SetLabel(names[state.range(0)]);
    ledger::SqliteLedgerStore store(ledgerPath());
    if (!store.open(ledger::LedgerStore::Access::Read))
        state.SkipWithError("the ledger did not open");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.summarise({})->count);
        benchmark::DoNotOptimize(store.query({}, {column, true}, 0, 200));
    }
}

// The names 発行先 offers, most recent first with their latest honorific, as the main
// window asks for them at each focus: the ledger opened without the chain check, then the names.
void BM_Counterparties(benchmark::State& state) {
    size_t names = 0;
    for (auto _ : state) {
        ledger::SqliteLedgerStore store(ledgerPath());
        if (!store.open(ledger::LedgerStore::Access::ReadUnchecked))
            state.SkipWithError("the ledger did not open");
        const auto offered = store.counterparties(1000);
        names = offered ? offered->size() : 0;
    }
    state.counters["names"] = double(names);
}

// What perido-ledger list does: every matching row, as the table shows it (range 0) or
// whole as its CSV holds it (range 1). The unfiltered case lists all 200,000 and is left
// out: that is an export, not a search.
void BM_ListSearch(benchmark::State& state) {
    const SearchCase& c = searchCases()[size_t(state.range(0))];
    const bool csv = state.range(1) != 0;
    state.SetLabel(std::string(c.name) + (csv ? " csv" : ""));
    ledger::SqliteLedgerStore store(ledgerPath());
    if (!store.open(ledger::LedgerStore::Access::Read))
        state.SkipWithError("the ledger did not open");
    size_t rows = 0;
    for (auto _ : state) {
        const auto found =
            store.query(c.filter, {}, 0, -1, csv ? ledger::EntryDetail::Whole : ledger::EntryDetail::Listed);
        rows = found ? found->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(rows);
}

// Tools → 発行履歴 to a painted window: the ledger opened (its chain checked), the
// search, the window laid out and shown.
void BM_OpenWindow(benchmark::State& state) {
    SilentPrompter prompter;
    testsupport::MemorySettingsStore settings;
    slip::SlipSession session(prompter, settings);
    NoDialogs dialogs;
    NoShell shell;
    ledger::LedgerWorker worker({QString(), ledgerPath()});
    for (auto _ : state) {
        ledger::LedgerBrowser browser(worker, false, session, dialogs, shell);
        ledger::LedgerWindow window(browser);
        // The opening, then the search it asks for, on the worker.
        worker.finish();
        worker.finish();
        window.show();
        QApplication::processEvents();
        window.repaint();
    }
}

// One issue recorded in the full ledger, PDF in hand: the record made from the slip
// and appended (hash, one transaction, the commit's sync). Each adds an entry, so the
// iterations are few.
void BM_RecordOne(benchmark::State& state) {
    Generator generator;
    ledger::SqliteLedgerStore store(ledgerPath());
    ledger::IssueRecorder recorder(store);
    qint64 n = entriesWanted();
    for (auto _ : state) {
        state.PauseTiming();
        slip::Slip slip;
        slip::WindowVariables vars;
        fillSlip(slip, n, generator.random);
        calc::SlipCalculator(slip, vars, generator.prompter).計算開始処理();
        const documents::DocumentPage page = generator.page(DocumentKind::Invoice, slip);
        const QByteArray pdf =
            documents::PdfDocument::ofPage(page, QStringLiteral("bench")).value_or(QByteArray());
        state.ResumeTiming();
        const ledger::RecordOutcome outcome = recorder.record(ledger::issueRecordOf(
            DocumentKind::Invoice, slip, generator.rules, page, pdf, QStringLiteral("/a.prf")));
        if (!outcome.id.ok())
            state.SkipWithError(qPrintable(outcome.id.reason()));
        ++n;
    }
}

// The stored size: the file (with its log checkpointed) over the entries, and what
// makes up an entry on average.
void BM_SizePerEntry(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(ledgerPath()).constData(), &db);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    double pdf = 0, slipFile = 0, entries = 0;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT avg(length(pdf)), avg(length(slip)), count(*) FROM documents", -1,
                       &statement, nullptr);
    if (sqlite3_step(statement) == SQLITE_ROW) {
        pdf = sqlite3_column_double(statement, 0);
        slipFile = sqlite3_column_double(statement, 1);
        entries = sqlite3_column_double(statement, 2);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    for (auto _ : state)
        benchmark::DoNotOptimize(entries);
    const double file = double(QFileInfo(ledgerPath()).size());
    state.counters["entries"] = entries;
    state.counters["KB_per_entry"] = file / entries / 1024.0;
    state.counters["pdf_KB"] = pdf / 1024.0;
    state.counters["slip_KB"] = slipFile / 1024.0;
    state.counters["rest_KB"] = (file / entries - pdf - slipFile) / 1024.0;
}

} // namespace

BENCHMARK(BM_WindowSearch)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowSort)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Counterparties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSearch)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 8, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RecordOne)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SizePerEntry)->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ensureLedger();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
