#pragma once

#include "documents/DocumentKind.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace ledger {

// One rate's share of an issued document, in yen.
struct RateTotal {
    QString rate; // as typed on the slip ("10")
    qint64 taxable = 0;
    qint64 tax = 0;

    bool operator==(const RateTotal&) const = default;
};

// What one issued document puts into the ledger, before it has a number and a place
// in the chain.
struct IssueRecord {
    QDateTime issuedAt; // UTC
    QDate issuedDate;   // the local date of issuedAt
    documents::DocumentKind kind = documents::DocumentKind::Invoice;
    std::optional<QDate> slipDate; // when the slip's date is a date
    QString slipDateText;          // the slip's date as typed
    QString slipNumber;
    QString party;
    QString honorific;
    std::optional<qint64> total; // none when the slip had no amount
    std::vector<RateTotal> rates;
    qint64 nonTaxable = 0;
    bool taxInclusive = false;
    QString rules; // "seed" or "current"
    QString registrationNumber;
    QByteArray slipFile; // the slip data file as the writer makes it
    QByteArray pdf;      // what was issued
    // Printed with others into one file: pdf is that file, the document its pages (as
    // StoredDocument says).
    int firstPage = 0;
    int pageCount = 0;
};

// One issued document as the ledger lists it, without its stored files.
struct LedgerEntry {
    qint64 id = 0;
    QDateTime issuedAt;
    QDate issuedDate;
    documents::DocumentKind kind = documents::DocumentKind::Invoice;
    std::optional<QDate> slipDate;
    QString slipDateText;
    QString slipNumber;
    QString party;
    QString honorific;
    std::optional<qint64> total;
    std::vector<RateTotal> rates;
    qint64 nonTaxable = 0;
    bool taxInclusive = false;
    QString rules;
    QString registrationNumber;
    QByteArray pdfSha256;
    // Who recorded it (a login name or the server's role); empty in a ledger made before
    // that was kept.
    QString recordedBy;
    // The void entry that cancels this one, when there is one.
    std::optional<qint64> voidedBy;
    QString voidReason;
    QDateTime voidedAt;
    QString voidRecordedBy;

    bool voided() const { return voidedBy.has_value(); }
    // The slip's date as a list shows it: the date, or the text typed.
    QString slipDateShown() const;
};

// The stored files of one issued document.
struct StoredDocument {
    QByteArray slipFile;
    QByteArray pdf;
    // A document printed with others into one file (a combined PDF): pdf is that whole
    // file, as it was sent, and the document is pageCount pages of it from firstPage (from
    // 1). Such a file is stored once however many documents it holds. 0: the file is the
    // document's own.
    int firstPage = 0;
    int pageCount = 0;
};

// The files an issue keeps in the ledger.
inline StoredDocument storedFiles(const IssueRecord& record) {
    return {record.slipFile, record.pdf, record.firstPage, record.pageCount};
}

// "10:3150:315;8:315:25": the rates in the one spelling the ledger stores and hashes.
QString encodeRates(const std::vector<RateTotal>& rates);
std::vector<RateTotal> decodeRates(const QString& text);

} // namespace ledger
