#pragma once

#include "ledger/LedgerEntry.h"
#include "ledger/SqliteLedgerStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace ledgertest {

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

// What a list shows of each entry found, one line an entry, to compare lists.
inline std::vector<std::string> listedFields(const ledger::QueryResult& found) {
    std::vector<std::string> lines;
    for (const ledger::LedgerEntry& entry : found.entries)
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

} // namespace ledgertest
