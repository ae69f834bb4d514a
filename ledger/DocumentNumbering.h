#pragma once

#include "documents/DocumentKind.h"
#include "ledger/LedgerRows.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace ledger {

// A document kind's pattern for 伝票番号 as it is kept, with when and by whom it was set.
struct StoredPattern {
    documents::DocumentKind kind = documents::DocumentKind::Invoice;
    QString pattern;     // as NumberPattern reads it
    QDateTime changedAt; // UTC
    QString changedBy;
};

// The next 伝票番号 of each document kind, kept in the same store as the ledger (the local
// file, or the office's server), so that every computer numbers from one counter.
//
// The patterns are the office's settings, one per kind, each change stamped; an empty
// pattern removes a kind's numbering (kept as a stamped empty row, never deleted).
// The counters are one per kind, pattern and run (NumberPattern::runFor: the month, the
// year, or one run for ever) and only go up: a number once taken is never given again,
// even when its document is voided or was never printed. A number a document in the
// ledger already carries (typed by hand) is passed over.
//
// Numbers are taken through LedgerStore::takeNumber, which runs take() under the
// ledger's own serialisation of appends; take() is for the stores only.
class DocumentNumbering {
public:
    // account: who changes the patterns, stamped on each change.
    DocumentNumbering(LedgerRows& rows, QString account);

    // The tables, for a store to make when they are missing.
    static std::vector<QByteArray> schema(const SqlDialect& dialect);

    // The kinds that have a pattern, in the order of the print menu.
    platform::Result<std::vector<StoredPattern>> patterns();
    // One kind's pattern; none when it has none.
    platform::Result<std::optional<StoredPattern>> pattern(documents::DocumentKind kind);
    // Sets a kind's pattern; an empty one removes it. A pattern NumberPattern refuses is
    // refused with its reason, and nothing changes.
    platform::Result<> setPattern(documents::DocumentKind kind, const QString& pattern);
    // The number the next take would give a slip of that date (an invalid date: today),
    // without taking it, to be shown; empty when the kind has no pattern.
    platform::Result<QString> upcoming(documents::DocumentKind kind, const QDate& slipDate);

    // Takes the next number for a slip of that date (an invalid date: today); empty when
    // the kind has no pattern, and nothing is taken. Only inside the store's append
    // serialisation (the caller's transaction): LedgerStore::takeNumber.
    platform::Result<QString> take(documents::DocumentKind kind, const QDate& slipDate);

private:
    struct Next {
        QString number;
        QString pattern;
        QString run;
        qint64 counter = 0;
        bool counted = false; // the run has a counter row already
    };
    // The next number of the kind's run, passing over numbers already in the ledger;
    // none when the kind has no pattern.
    platform::Result<std::optional<Next>> next(documents::DocumentKind kind, const QDate& slipDate);
    QByteArray sql(const char* text) const;

    LedgerRows& rows_;
    QString account_;
};

} // namespace ledger
