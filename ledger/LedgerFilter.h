#pragma once

#include "documents/DocumentKind.h"

#include <QDate>
#include <QString>
#include <optional>

namespace ledger {

// The conditions of a search, any combination; an empty one matches every issued
// document. Dates and amounts are inclusive ranges; a bound left out is open. A slip
// date condition leaves out documents whose slip date is no date, an amount condition
// those without an amount.
struct LedgerFilter {
    std::optional<QDate> slipFrom;
    std::optional<QDate> slipTo;
    std::optional<QDate> issuedFrom;
    std::optional<QDate> issuedTo;
    std::optional<qint64> minTotal;
    std::optional<qint64> maxTotal;
    QString party; // any part of the counterparty's name
    std::optional<documents::DocumentKind> kind;
};

// A counterparty's name as a search compares it, the searched-for part and every stored
// name alike: full-width Latin letters, digits and signs (ＡＢＣ) are their half-width
// selves, as the same customer is typed either way. Kana keep their width.
inline QString partySearchForm(const QString& name) {
    QString form = name;
    for (QChar& c : form)
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
    return form;
}

// The columns a list can be ordered by.
enum class LedgerColumn { IssuedAt, SlipDate, Kind, SlipNumber, Party, Total, Voided };

struct LedgerOrder {
    LedgerColumn column = LedgerColumn::IssuedAt;
    bool ascending = true;
};

// What a search reads of each entry: all of it, or only what a list shows (the number,
// the issue date, the slip's date, kind and number, the counterparty with the
// honorific, the amount, and the void with its reason and time). The search indexes
// hold the listed columns, so a list of tens of thousands of entries never reads their
// rows; the other fields of a listed entry stay empty.
enum class EntryDetail { Whole, Listed };

// What a search found: how many documents and the total of those not voided.
struct LedgerSummary {
    qint64 count = 0;
    qint64 total = 0;
};

} // namespace ledger
