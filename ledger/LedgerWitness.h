#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace ledger {

// The newest entry's number and hash, kept outside the ledger file, so that a ledger
// whose newest entries were deleted (which leaves the chain of the rest whole) still
// shows: at each opening the ledger must reach the witness's entry, with its hash.
// Anyone able to rewrite both the ledger and its witness can still re-chain it; a second
// copy (the server, an export kept elsewhere) guards against that. A store calls it at
// three places: after each commit (write), at opening and verify (unmet), and when a
// damaged ledger starts over (remove).
class LedgerWitness {
public:
    explicit LedgerWitness(QString path) : path_(std::move(path)) {}

    // The witness of the user's ledger, in the user's state folder.
    static QString defaultPath(const QString& ledgerPath);
    // The witness of the ledger at ledgerPath: the user's own in the state folder, any
    // other beside its ledger.
    static QString pathFor(const QString& ledgerPath, const QString& userLedgerPath);

    struct Newest {
        qint64 id = 0;
        QByteArray hash;
    };
    // What the witness holds; nothing when there is none (a ledger not witnessed yet).
    std::optional<Newest> read() const;
    // Keeps id and hash, unless the witness already holds a later entry (another program
    // recorded meanwhile).
    platform::Result<> write(const Newest& newest) const;
    // Forgets it, for a ledger started over.
    void remove() const;

    // The witnessed entry, when the ledger does not hold it as witnessed: hashOf gives the
    // ledger's hash of an entry, nothing when there is no such entry.
    std::optional<qint64> unmet(const std::function<std::optional<QByteArray>(qint64 id)>& hashOf) const;
    // What verify says of the unmet entry.
    static QString unmetProblem();

private:
    QString path_;
};

} // namespace ledger
