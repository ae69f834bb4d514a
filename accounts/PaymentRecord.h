#pragma once

#include "ledger/LedgerEntry.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace accounts {

// A payment received (入金) as the ledger keeps it: the date, the customer and the amount
// in the entry's own columns (slip_date, party, total); the bank's fee, how it came, the
// note and the invoice it was chosen for in a small record stored as the entry's slip
// file, so the chain's hash covers them as it covers a slip.
struct PaymentRecord {
    QDate date;
    QString party;
    QString honorific;
    qint64 amount = 0;
    qint64 fee = 0;               // 振込手数料 the customer deducted
    QString how = ways().first(); // 振込, 現金, 手形, 相殺 or その他
    QString note;
    std::optional<qint64> invoice; // the invoice's entry it is for; otherwise the oldest open

    // "振込", "現金", "手形", "相殺", "その他".
    static QStringList ways();

    // Why it cannot be recorded (no customer, no date, an amount below 1 yen, a fee below
    // 0, a way not among ways()), or nothing when it can.
    std::optional<QString> refusal() const;
    // The entry it makes, issued at now.
    ledger::IssueRecord issueRecord(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // The stored record (fee, how, note, invoice) as bytes, and read back.
    QByteArray stored() const;
    // The record of an entry: its columns and its stored record.
    static platform::Result<PaymentRecord> of(const ledger::LedgerEntry& entry, const QByteArray& stored);
};

} // namespace accounts
