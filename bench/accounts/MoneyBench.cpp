// The money over a busy office's ledger. Goals: the balance of every customer over
// 200,000 entries under 200 ms (read from the store and applied); closing a month of
// 5,000 delivery notes for 200 customers (every customer's invoice figured, as the
// closing window lists them) under 1 s.
//
// The ledgers are written straight into a SQLite file in one transaction, each entry
// linked and hashed by the chain's own code (LedgerChain::linked) as the store links it:
// appending 200,000 entries one commit at a time would take most of an hour and measure
// the disk's syncs, not the money. They are made in a temporary folder at each run.
#include "accounts/AccountEntries.h"
#include "accounts/LedgerBalances.h"
#include "accounts/MonthlyClosing.h"
#include "accounts/PaymentRecord.h"
#include "accounts/StatementRecord.h"
#include "ledger/EntryColumns.h"
#include "ledger/EntryFields.h"
#include "ledger/LedgerChain.h"
#include "ledger/SqliteLedgerStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

constexpr int kCustomers = 200;

QString customerName(int n) {
    return QStringLiteral("喫茶%1").arg(n, 3, 10, QLatin1Char('0'));
}

std::vector<ledger::Customer> customers() {
    std::vector<ledger::Customer> list;
    for (int n = 0; n < kCustomers; ++n) {
        ledger::Customer customer;
        customer.name = customerName(n);
        customer.honorific = QStringLiteral("御中");
        list.push_back(customer);
    }
    return list;
}

ledger::IssueRecord note(const QString& party, const QDate& day, int n) {
    ledger::IssueRecord record;
    record.issuedAt = QDateTime(day, QTime(9, 0), Qt::UTC);
    record.issuedDate = day;
    record.kind = documents::DocumentKind::DeliveryNote;
    record.slipDate = day;
    record.slipDateText = day.toString(Qt::ISODate);
    record.slipNumber = QStringLiteral("N-%1").arg(n);
    record.party = party;
    record.honorific = QStringLiteral("御中");
    const qint64 bread = 1000 + n % 5000, rental = n % 3 ? 0 : 1150;
    record.rates.push_back({QStringLiteral("8"), bread, bread * 8 / 100});
    if (rental)
        record.rates.push_back({QStringLiteral("10"), rental, rental / 10});
    record.total = bread + bread * 8 / 100 + rental + rental / 10;
    record.rules = QStringLiteral("current");
    record.slipFile = record.slipNumber.toUtf8();
    record.pdf = "%PDF-1.4 bench";
    return record;
}

void fail(const char* what) {
    std::fprintf(stderr, "making the bench ledger failed: %s\n", what);
    std::exit(1);
}

// Writes the records as one chain into the ledger at path, made by the store first.
void writeLedger(const QString& path, const std::vector<ledger::IssueRecord>& records) {
    {
        ledger::SqliteLedgerStore store(path);
        if (!store.open(ledger::LedgerStore::Access::Record).ok())
            fail("open");
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        fail("sqlite3_open");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* entry = nullptr;
    sqlite3_stmt* files = nullptr;
    const QByteArray insert = ledger::insertEntry(ledger::kSqliteDialect);
    if (sqlite3_prepare_v2(db, insert.constData(), -1, &entry, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO documents(entry, slip, pdf) VALUES(?1, ?2, ?3)", -1, &files,
                           nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    ledger::ChainLink newest;
    for (const ledger::IssueRecord& record : records) {
        const std::vector<ledger::HashField> fields =
            ledger::LedgerChain::linked(ledger::issueFields(record), newest, QStringLiteral("bench"));
        for (int column = 0; column < ledger::kEntryColumnCount; ++column) {
            const ledger::HashField& field = fields[size_t(column)];
            if (!field)
                sqlite3_bind_null(entry, column + 1);
            else if (ledger::isIntegerEntryColumn(column))
                sqlite3_bind_int64(entry, column + 1, field->toLongLong());
            else if (ledger::isBlobEntryColumn(column))
                sqlite3_bind_blob(entry, column + 1, field->constData(), int(field->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(entry, column + 1, field->constData(), int(field->size()),
                                  SQLITE_TRANSIENT);
        }
        if (sqlite3_step(entry) != SQLITE_DONE)
            fail(sqlite3_errmsg(db));
        sqlite3_reset(entry);
        newest = {newest.id + 1, *fields[ledger::cHash]};
        sqlite3_bind_int64(files, 1, newest.id);
        sqlite3_bind_blob(files, 2, record.slipFile.constData(), int(record.slipFile.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_blob(files, 3, record.pdf.constData(), int(record.pdf.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(files) != SQLITE_DONE)
            fail(sqlite3_errmsg(db));
        sqlite3_reset(files);
    }
    sqlite3_finalize(entry);
    sqlite3_finalize(files);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    sqlite3_close(db);
}

// Ten years of 200 customers, 1,000 entries each: every month four delivery notes, the
// month's invoice over them, two payments and a single invoice; a receipt every third
// month.
std::vector<ledger::IssueRecord> tenYears() {
    std::vector<ledger::IssueRecord> records;
    records.reserve(200000);
    qint64 id = 0;
    const QDate start(2016, 1, 1);
    for (int month = 0; month < 120; ++month) {
        const QDate first = start.addMonths(month);
        const QDate closing(first.year(), first.month(), first.daysInMonth());
        for (int c = 0; c < kCustomers; ++c) {
            const QString party = customerName(c);
            accounts::StatementRecord statement;
            statement.periodStart = first;
            statement.closing = closing;
            statement.due = closing.addMonths(1);
            qint64 purchases = 0;
            for (int n = 0; n < 4; ++n) {
                records.push_back(note(party, first.addDays(n * 7), int(++id)));
                statement.notes.push_back(id);
                purchases += *records.back().total;
            }
            ledger::IssueRecord invoice = note(party, closing, int(++id));
            invoice.kind = documents::DocumentKind::MonthlyInvoice;
            invoice.total = purchases;
            statement.billed = purchases;
            invoice.slipFile = statement.stored();
            records.push_back(invoice);
            for (int p = 0; p < 2; ++p) {
                accounts::PaymentRecord payment;
                payment.date = closing.addDays(10 + p * 10);
                payment.party = party;
                payment.amount = purchases / 2 - (p ? 660 : 0);
                payment.fee = p ? 660 : 0;
                records.push_back(payment.issueRecord(QDateTime(payment.date, QTime(10, 0), Qt::UTC)));
                ++id;
            }
            ledger::IssueRecord single = note(party, first.addDays(14), int(++id));
            single.kind = documents::DocumentKind::Invoice;
            records.push_back(single);
            if (month % 3 == 0) {
                ledger::IssueRecord receipt = note(party, first.addDays(20), int(++id));
                receipt.kind = documents::DocumentKind::Receipt;
                records.push_back(receipt);
            }
        }
    }
    return records;
}

// The ten years' ledger, made once for the benchmarks that read it.
ledger::SqliteLedgerStore& tenYearsLedger() {
    static QTemporaryDir dir;
    static ledger::SqliteLedgerStore* store = [] {
        const QString path = dir.filePath(QStringLiteral("ledger.sqlite3"));
        writeLedger(path, tenYears());
        auto* opened = new ledger::SqliteLedgerStore(path);
        if (!opened->open(ledger::LedgerStore::Access::Read).ok())
            fail("open for reading");
        return opened;
    }();
    return *store;
}

void BM_BalanceOfEveryCustomerOver200000Entries(benchmark::State& state) {
    ledger::SqliteLedgerStore& store = tenYearsLedger();
    const std::vector<ledger::Customer> list = customers();
    for (auto _ : state) {
        const auto entries = accounts::accountEntries(store.rows());
        const auto balances = accounts::balancesOf(*entries, list, QDate(2025, 12, 31));
        benchmark::DoNotOptimize(balances->size());
    }
}
BENCHMARK(BM_BalanceOfEveryCustomerOver200000Entries)->Unit(benchmark::kMillisecond);

// The same in its two parts: the entries read, and the balances worked out from them.
void BM_AccountEntriesOf200000(benchmark::State& state) {
    ledger::SqliteLedgerStore& store = tenYearsLedger();
    for (auto _ : state)
        benchmark::DoNotOptimize(accounts::accountEntries(store.rows())->size());
}
BENCHMARK(BM_AccountEntriesOf200000)->Unit(benchmark::kMillisecond);

void BM_BalancesFromReadEntries(benchmark::State& state) {
    const auto entries = accounts::accountEntries(tenYearsLedger().rows());
    const std::vector<ledger::Customer> list = customers();
    for (auto _ : state)
        benchmark::DoNotOptimize(accounts::balancesOf(*entries, list, QDate(2025, 12, 31))->size());
}
BENCHMARK(BM_BalancesFromReadEntries)->Unit(benchmark::kMillisecond);

// A month of 5,000 delivery notes for 200 customers after a year of months closed.
void BM_CloseAMonthOf5000NotesFor200Customers(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ledger.sqlite3"));
    std::vector<ledger::IssueRecord> records = tenYears();
    records.resize(size_t(12 * kCustomers * 8)); // about the first year's months
    const QDate first(2026, 11, 1), closing(2026, 11, 30);
    for (int n = 0; n < 5000; ++n)
        records.push_back(note(customerName(n % kCustomers), first.addDays(n % 30), 900000 + n));
    writeLedger(path, records);
    ledger::SqliteLedgerStore store(path);
    if (!store.open(ledger::LedgerStore::Access::Read).ok())
        fail("open for reading");
    const std::vector<ledger::Customer> list = customers();
    for (auto _ : state) {
        const auto month = accounts::MonthlyClosing::read(store, closing);
        qint64 billed = 0;
        for (const ledger::Customer& customer : list) {
            const auto draft = month->draft(customer, closing, slip::TaxRounding::HalfUp);
            billed += draft ? draft->figures.billed : 0;
        }
        benchmark::DoNotOptimize(billed);
    }
}
BENCHMARK(BM_CloseAMonthOf5000NotesFor200Customers)->Unit(benchmark::kMillisecond);

} // namespace
