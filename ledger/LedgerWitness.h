#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ledger {

// The newest entry's number and hash, kept outside the ledger file, so that a ledger
// whose newest entries were deleted (which leaves the chain of the rest whole) still
// shows: at each opening the ledger must reach the witness's entry, with its hash.
// Anyone able to rewrite both the ledger and its witness can still re-chain it; a second
// copy (the server, an export kept elsewhere) guards against that.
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
    // recorded meanwhile); false with the reason when it cannot be written.
    bool write(const Newest& newest, QString* error) const;
    // Forgets it, for a ledger started over.
    void remove() const;

private:
    QString path_;
};

} // namespace ledger
