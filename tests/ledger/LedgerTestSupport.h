#pragma once

#include "ledger/EntryColumns.h"
#include "ledger/LedgerChain.h"
#include "ledger/LedgerEntry.h"
#include "ledger/SqliteLedgerStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace ledgertest {

// A result's value, the test failing when there is none.
template <typename T> T valueOf(platform::Result<T> result) {
    EXPECT_TRUE(result.ok()) << result.reason().toStdString();
    return result ? std::move(*result) : T{};
}

// What a full check found, as the tests compare it: every entry holds; the entry where
// it breaks (none when the break is not one entry's); the words that say why.
inline bool holds(const platform::Result<ledger::ChainReport>& verified) {
    return verified && !verified->broken;
}
inline std::optional<qint64> brokenAt(const platform::Result<ledger::ChainReport>& verified) {
    if (!verified || !verified->broken || verified->broken->at == 0)
        return std::nullopt;
    return verified->broken->at;
}
inline QString problemOf(const platform::Result<ledger::ChainReport>& verified) {
    if (!verified)
        return verified.reason();
    return verified->broken ? verified->broken->why : QString();
}

// An issue with the given counterparty, dates and amount; the files are small stand-ins.
inline ledger::IssueRecord issue(const QString& party, const QString& slipDate, qint64 total,
                                 const QString& issued = QStringLiteral("2026-03-10T01:00:00Z"),
                                 documents::DocumentKind kind = documents::DocumentKind::Invoice) {
    ledger::IssueRecord record;
    record.issuedAt = QDateTime::fromString(issued, Qt::ISODate);
    record.issuedDate = record.issuedAt.toLocalTime().date();
    record.kind = kind;
    record.slipDate = QDate::fromString(slipDate, Qt::ISODate);
    record.slipDateText = slipDate;
    record.slipNumber = QStringLiteral("No.") + QString::number(total);
    record.party = party;
    record.honorific = QStringLiteral("御中");
    record.total = total;
    record.rates = {{QStringLiteral("10"), total * 10 / 11, total - total * 10 / 11}};
    record.taxInclusive = true;
    record.rules = QStringLiteral("current");
    record.registrationNumber = QStringLiteral("T1234567890122");
    record.slipFile = "4.01.0816\r\n" + party.toUtf8();
    record.pdf = "%PDF-1.4 " + QByteArray::number(total) + " %%EOF";
    return record;
}

// A sale's document as its slip puts it in the ledger: the rates' taxable amounts and
// taxes, what is not taxed, and the amount they add up to.
inline ledger::IssueRecord sale(documents::DocumentKind kind, const QString& number, const QString& party,
                                const QString& slipDate, std::vector<ledger::RateTotal> rates,
                                qint64 nonTaxable = 0) {
    ledger::IssueRecord record = issue(party, slipDate, 0, slipDate + QStringLiteral("T03:00:00Z"), kind);
    record.slipNumber = number;
    record.rates = std::move(rates);
    record.nonTaxable = nonTaxable;
    record.taxInclusive = false;
    qint64 total = nonTaxable;
    for (const ledger::RateTotal& rate : record.rates)
        total += rate.taxable + rate.tax;
    record.total = total;
    record.pdf = "%PDF-1.4 " + number.toUtf8() + " %%EOF";
    return record;
}

// A café's March and April: invoices with the delivery note of one of them, a quotation,
// an invoice voided, an invoice printed again and a receipt. Appended in this order; the
// fourth (番号 4) is the one voided. By hand, 売上 is the invoices and the
// receipt R-1:
//   10%: 10,000 + 7,000 = 17,000, tax 1,000 + 700 = 1,700
//    8%: 5,000 + 2,000 + 1,000 = 8,000, tax 400 + 160 + 80 = 640
//   対象外 300; the three add up to 16,700 + 2,160 + 8,780 = 27,640.
// March: A-1 alone (10,000/1,000, 5,000/400, 300); April: R-1 and A-3 (7,000/700,
// 3,000/240, 10,940 in all).
inline std::vector<ledger::IssueRecord> cafeSales() {
    using documents::DocumentKind;
    const QString ten = QStringLiteral("10"), eight = QStringLiteral("8");
    const ledger::IssueRecord a1 =
        sale(DocumentKind::Invoice, QStringLiteral("A-1"), QStringLiteral("喫茶ミモザ"),
             QStringLiteral("2025-03-05"), {{ten, 10000, 1000}, {eight, 5000, 400}}, 300);
    ledger::IssueRecord note = a1;
    note.kind = DocumentKind::DeliveryNote;
    ledger::IssueRecord reprint = a1;
    reprint.issuedAt = reprint.issuedAt.addDays(20);
    reprint.issuedDate = reprint.issuedAt.toLocalTime().date();
    return {
        a1,
        note,
        sale(DocumentKind::Quotation, QStringLiteral("Q-1"), QStringLiteral("ひまわり食堂"),
             QStringLiteral("2025-03-12"), {{ten, 20000, 2000}}),
        sale(DocumentKind::Invoice, QStringLiteral("A-2"), QStringLiteral("ひまわり食堂"),
             QStringLiteral("2025-03-20"), {{ten, 30000, 3000}}),
        reprint,
        sale(DocumentKind::Receipt, QStringLiteral("R-1"), QStringLiteral("カフェ・ルポ"),
             QStringLiteral("2025-04-02"), {{eight, 2000, 160}}),
        sale(DocumentKind::Invoice, QStringLiteral("A-3"), QStringLiteral("喫茶ミモザ"),
             QStringLiteral("2025-04-10"), {{ten, 7000, 700}, {eight, 1000, 80}}),
    };
}

// The café's ledger recorded in the store, its fourth entry voided.
inline void recordCafeSales(ledger::LedgerStore& store) {
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
    for (const ledger::IssueRecord& record : cafeSales())
        ASSERT_TRUE(store.append(record).ok());
    ASSERT_TRUE(store.voidEntry(4, QStringLiteral("金額の誤り")).ok());
}

// What a list shows of each entry found, one line an entry, to compare lists.
inline std::vector<std::string>
listedFields(const platform::Result<std::vector<ledger::LedgerEntry>>& found) {
    std::vector<std::string> lines;
    EXPECT_TRUE(found.ok()) << found.reason().toStdString();
    if (!found)
        return lines;
    for (const ledger::LedgerEntry& entry : *found)
        lines.push_back(QStringList{QString::number(entry.id), entry.issuedDate.toString(Qt::ISODate),
                                    entry.slipDateShown(), documents::asciiName(entry.kind), entry.slipNumber,
                                    entry.party, entry.honorific,
                                    entry.total ? QString::number(*entry.total) : QStringLiteral("-"),
                                    entry.voided() ? QString::number(*entry.voidedBy) : QStringLiteral("-"),
                                    entry.voidReason, entry.voidedAt.toString(Qt::ISODateWithMs)}
                            .join(QLatin1Char('|'))
                            .toStdString());
    return lines;
}

// Holds the ledger's file locked, as another program in the middle of a write would,
// until released (or for a while, on a thread of its own).
class LedgerLock {
public:
    explicit LedgerLock(const QString& path) {
        EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LedgerLock() { release(); }
    void release() {
        if (db_) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
        }
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

// A ledger in a folder of its own.
class LedgerFolder {
public:
    QString folder() const { return dir_.filePath(QStringLiteral("data/perido")); }
    QString path() const { return folder() + QStringLiteral("/ledger.sqlite3"); }

    // Runs SQL on the file behind the program's back, as the sqlite3 shell would.
    void tamper(const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

private:
    QTemporaryDir dir_;
};

// The login name as the system's own tool says it, to check what the ledger records.
inline QString loginFromId() {
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    id.waitForFinished(10000);
    return QString::fromUtf8(id.readAllStandardOutput()).trimmed();
}

// Entries as a ledger made before recorded_by was kept holds them: chained and hashed
// without it, each issue with its files. Each is voided when given as a number.
struct OldEntry {
    std::optional<ledger::IssueRecord> issue;
    qint64 voids = 0;
};
inline std::vector<ledger::ChainedRow> rowsWithoutRecorder(const std::vector<OldEntry>& entries) {
    std::vector<ledger::ChainedRow> rows;
    ledger::ChainLink link;
    for (const OldEntry& entry : entries) {
        ledger::ChainedRow row;
        row.fields = ledger::LedgerChain::linked(
            entry.issue ? ledger::issueFields(*entry.issue)
                        : ledger::voidFields(entry.voids, QStringLiteral("二重発行"),
                                             QDateTime::fromString("2026-03-20T01:00:00Z", Qt::ISODate)),
            link, QString());
        if (entry.issue)
            row.files = ledger::StoredDocument{entry.issue->slipFile, entry.issue->pdf};
        link = {row.fields[ledger::cId]->toLongLong(), *row.fields[ledger::cHash]};
        rows.push_back(std::move(row));
    }
    return rows;
}

// "INSERT INTO entries(…)" as the ledgers before recorded_by wrote it: every column but that.
inline QByteArray insertWithoutRecorder(const ledger::SqlDialect& dialect) {
    QByteArray columns, values;
    int n = 0;
    for (int column = 0; column < ledger::kEntryColumnCount; ++column) {
        if (column == ledger::cRecordedBy)
            continue;
        columns += QByteArray(columns.isEmpty() ? "" : ", ") + ledger::kEntryColumns[size_t(column)].name;
        if (n > 0)
            values += ", ";
        values += dialect.parameter(++n);
    }
    return QByteArray("INSERT INTO ") + dialect.entries + "(" + columns + ") VALUES(" + values + ")";
}

// A ledger as it was made before who recorded was kept: its table without the column, its
// entries hashed without it.
inline void writeOldLedger(const LedgerFolder& folder, const std::vector<ledger::ChainedRow>& rows) {
    {
        ledger::SqliteLedgerStore made(folder.path());
        ASSERT_TRUE(made.open(ledger::LedgerStore::Access::Record).ok());
    }
    folder.tamper("ALTER TABLE entries DROP COLUMN recorded_by");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.path().toUtf8().constData(), &db), SQLITE_OK);
    for (const ledger::ChainedRow& row : rows) {
        sqlite3_stmt* entry = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     ledgertest::insertWithoutRecorder(ledger::kSqliteDialect).constData(),
                                     -1, &entry, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        int n = 0;
        for (int column = 0; column < ledger::kEntryColumnCount; ++column) {
            if (column == ledger::cRecordedBy)
                continue;
            const ledger::HashField& field = row.fields[size_t(column)];
            ++n;
            if (!field)
                sqlite3_bind_null(entry, n);
            else if (ledger::isBlobEntryColumn(column))
                sqlite3_bind_blob(entry, n, field->constData(), int(field->size()), SQLITE_TRANSIENT);
            else if (ledger::isIntegerEntryColumn(column))
                sqlite3_bind_int64(entry, n, field->toLongLong());
            else
                sqlite3_bind_text(entry, n, field->constData(), int(field->size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(entry), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(entry);
        if (row.files) {
            sqlite3_stmt* files = nullptr;
            sqlite3_prepare_v2(db, "INSERT INTO documents(entry, slip, pdf) VALUES(?, ?, ?)", -1, &files,
                               nullptr);
            sqlite3_bind_int64(files, 1, row.fields[ledger::cId]->toLongLong());
            sqlite3_bind_blob(files, 2, row.files->slipFile.constData(), int(row.files->slipFile.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_blob(files, 3, row.files->pdf.constData(), int(row.files->pdf.size()),
                              SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(files), SQLITE_DONE) << sqlite3_errmsg(db);
            sqlite3_finalize(files);
        }
    }
    sqlite3_close(db);
}

} // namespace ledgertest
