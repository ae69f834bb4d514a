#pragma once

#include "ledger/LedgerEntry.h"
#include "ledger/LedgerFilter.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ledger {

// How opening the ledger went. A damaged ledger is never written over: it is set
// aside under a dated name (setAside) and a new one started.
struct OpenResult {
    bool ok = false;
    QString error;    // why it could not be opened
    QString setAside; // where a damaged ledger was put, when one was
    // The check of the chain of entries: sound (nothing), the first entry where it does
    // not hold, or why it could not be checked. A ledger whose chain is broken is still
    // opened (and still records), so the evidence stays where it is.
    platform::Result<std::optional<qint64>> chain = std::optional<qint64>();
    // The ledger's folder or file that others could read, made private on the way: to be said.
    QStringList madePrivate;
};

struct AppendResult {
    bool ok = false;
    qint64 id = 0;
    QString error;
    QString setAside;     // a damaged ledger found while recording, set aside
    bool queued = false;  // kept in the local queue while the ledger's server is away
    bool busy = false;    // queued as the server did not finish in time
    bool refused = false; // queued as the server answered but would not let the program in
    QString queuedReason; // the server's reason, when it gave one
};

// How sending the entries that wait for the ledger's server went.
struct SendResult {
    bool ok = false;
    qint64 sent = 0;
    QString error;
    // Entries the server refused, each named with its reason: kept apart in the queue's
    // file, and the others sent on.
    QStringList setAside;
};

// What a full check found: the first entry that does not match, and why.
struct VerifyResult {
    bool ok = false;
    qint64 entries = 0;
    std::optional<qint64> firstBad;
    QString problem;
};

// How rebuilding what the searches read from the entries went.
struct RepairResult {
    bool ok = false;
    QString error;
};

struct QueryResult {
    bool ok = false;
    QString error;
    std::vector<LedgerEntry> entries;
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
    virtual OpenResult open(Access access) = 0;

    virtual AppendResult append(const IssueRecord& record) = 0;
    // Voids an issued document that is not voided yet.
    virtual AppendResult voidEntry(qint64 id, const QString& reason) = 0;

    // The issued documents the filter matches (voids are shown on the entry they
    // cancel), in the order asked, from offset, at most limit (negative: all).
    virtual QueryResult query(const LedgerFilter& filter, const LedgerOrder& order, qint64 offset = 0,
                              qint64 limit = -1, EntryDetail detail = EntryDetail::Whole) = 0;
    virtual std::optional<LedgerSummary> summarise(const LedgerFilter& filter) = 0;
    virtual std::optional<LedgerEntry> entry(qint64 id) = 0;
    virtual std::optional<StoredDocument> document(qint64 id) = 0;
    // The counterparties, most recently issued to first.
    virtual std::vector<Counterparty> counterparties(int limit) = 0;

    // Every entry's hash and link, every stored file against its hash, and what the
    // searches read (the counterparties' table, the indexes, each value's type) against
    // the entries.
    virtual VerifyResult verify() = 0;
    // Rebuilds what the searches read from the entries; the entries are not touched.
    virtual RepairResult repairSearch() { return {true, {}}; }

    // Where the ledger is, for messages.
    virtual QString location() const = 0;

    // Entries recorded while the ledger's server could not be reached, not sent yet.
    virtual qint64 waiting() { return 0; }
    // Sends them, in the order they were issued.
    virtual SendResult sendWaiting() { return {true, 0, {}, {}}; }
    // What the user should be told of that happened on the way (entries of the queue set
    // aside while sending, whichever call sent them), each once.
    virtual QStringList takeNotices() { return {}; }
};

} // namespace ledger
