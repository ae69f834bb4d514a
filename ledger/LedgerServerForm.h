#pragma once

#include <QString>
#include <QStringList>

namespace ledger {

// The parts of the server setting a user fills in: a server by host, port, database and
// user, or a service of the service file. Turned into the one connection string stored
// under ledgerserver, and read back from it.
struct LedgerServerForm {
    QString host;
    QString port;
    QString database;
    QString user;
    QString service;
    // Further words of a stored string (sslmode=require, sslrootcert=…), kept as they were.
    QStringList others;

    // The connection string: the filled-in parts as key=value words, quoted where libpq
    // needs it. Empty when nothing is filled in (the local ledger).
    QString connection() const;
    // What is wrong for the user, or empty: a port that is no port, or nothing to reach.
    QString problem() const;

    // The form of a stored connection string (key=value words or a postgresql:// address).
    static LedgerServerForm of(const QString& connection);
};

} // namespace ledger
