#pragma once

#include "ledger/ChainReport.h"
#include "ledger/LedgerEntry.h"
#include "ledger/LedgerFilter.h"
#include "ledger/LedgerRows.h"
#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ledger {

class WaitingEntries;

// What opening the ledger found on the way. A damaged ledger is never written over: it
// is set aside under a dated name (setAside) and a new one started.
struct Opened {
    QString setAside; // where a damaged ledger was put, when one was
    // The check of the chain of entries: sound (nothing), the first entry where it does
    // not hold, or why it could not be checked. A ledger whose chain is broken is still
    // opened (and still records), so the evidence stays where it is.
    platform::Result<std::optional<qint64>> chain = std::optional<qint64>();
    // The ledger's folder or file that others could read, made private on the way: to be said.
    QStringList madePrivate;
};

// An entry recorded: its number, or kept in the local queue while the server is away.
struct Recorded {
    qint64 id = 0;
    QString setAside;     // a damaged ledger found while recording, set aside
    bool queued = false;  // kept in the local queue while the ledger's server is away
    bool busy = false;    // queued as the server did not finish in time
    bool refused = false; // queued as the server answered but would not let the program in
    QString queuedReason; // the server's reason, when it gave one
};

// A counterparty issued to before, with the honorific of the latest document.
struct Counterparty {
    QString name;
    QString honorific;
};

// The ledger of issued documents, whatever keeps it. Entries are only ever added: an
// issue, or a void naming an earlier issue. Each entry carries a hash over its own
// fields, its files' hashes and the hash of the entry before, so a changed or missing
// entry shows. Faults come back as results, never as exceptions.
class LedgerStore {
public:
    virtual ~LedgerStore() = default;

    enum class Access { Read, ReadUnchecked, Record };
    // Read opens what is there (a ledger not yet made is empty) and checks the chain of
    // entries; ReadUnchecked does the same without the check, for the names offered as the user
    // types, which must not wait on ten years of entries at every keystroke or focus (the
    // windows that show entries check and tell); Record also makes the ledger and sets a
    // damaged one aside.
    virtual platform::Result<Opened> open(Access access) = 0;

    virtual platform::Result<Recorded> append(const IssueRecord& record) = 0;
    // Voids an issued document that is not voided yet.
    virtual platform::Result<Recorded> voidEntry(qint64 id, const QString& reason) = 0;

    // The issued documents the filter matches (voids are shown on the entry they
    // cancel), in the order asked, from offset, at most limit (negative: all).
    virtual platform::Result<std::vector<LedgerEntry>> query(const LedgerFilter& filter,
                                                             const LedgerOrder& order, qint64 offset = 0,
                                                             qint64 limit = -1,
                                                             EntryDetail detail = EntryDetail::Whole) = 0;
    virtual platform::Result<LedgerSummary> summarise(const LedgerFilter& filter) = 0;
    // An issue not voided, or nothing when there is none of that number.
    virtual platform::Result<std::optional<LedgerEntry>> entry(qint64 id) = 0;
    // An issue's stored files, or nothing when there is none of that number.
    virtual platform::Result<std::optional<StoredDocument>> document(qint64 id) = 0;
    // The counterparties, most recently issued to first.
    virtual platform::Result<std::vector<Counterparty>> counterparties(int limit) = 0;

    // Every entry's hash and link, every stored file against its hash, and what the
    // searches read (the counterparties' table, the indexes, each value's type) against
    // the entries.
    virtual platform::Result<ChainReport> verify() = 0;
    // Rebuilds what the searches read from the entries; the entries are not touched.
    virtual platform::Result<> repairSearch() { return {}; }

    // The next 伝票番号 of the kind's pattern (DocumentNumbering) for a slip of that date
    // (an invalid date: today), taken under the same serialisation as the appends, so
    // that no two programs on any computer get the same number; a number taken is never
    // given again, whether its document is then issued, voided or never printed. Empty
    // when the kind has no pattern: nothing is taken. The store is open to record. A
    // failure says why no number could be taken (a server that cannot be reached: a
    // number is never made up here); the document is then not to be issued.
    virtual platform::Result<QString> takeNumber(documents::DocumentKind kind, const QDate& slipDate) = 0;

    // Where the ledger is, for messages.
    virtual QString location() const = 0;
    // The store's statements, for what it keeps beside the entries (the items, the numbering).
    virtual LedgerRows& rows() = 0;

    // The entries waiting for a server, for a store that keeps them; none for one that
    // records at once.
    virtual WaitingEntries* waitingEntries() { return nullptr; }
};

} // namespace ledger
