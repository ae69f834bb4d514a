#pragma once

#include "ledger/LedgerStore.h"

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace ledger {

// The key of the Setting section that names the ledger's server: a libpq connection
// string (key=value words or a postgresql:// address). Empty or absent: the local ledger.
inline const QString kLedgerServerKey = QStringLiteral("ledgerserver");

// A connection string checked and turned into libpq's parameters.
struct ServerParameters {
    std::vector<std::pair<QByteArray, QByteArray>> parameters;
};

// The string first, expanded by libpq; then what ペリド adds: the server's certificate
// checked (sslmode=verify-full) for a host on the network unless the string says
// otherwise, a connection timeout, UTF-8, and the program's name. A string holding a
// password is refused: passwords belong in ~/.pgpass or the service file.
platform::Result<ServerParameters> serverParameters(const QString& connection);

// The connection string of the settings, or empty for the local ledger.
QString ledgerServerSetting(const platform::SettingsStore& settings);

// The ledger the settings choose, read once, so that stores can be made from it on any
// thread (the settings are the window's).
struct LedgerChoice {
    QString server;     // a connection string, or empty for the local file
    QString ledgerPath; // the local ledger; what waits for the server is kept beside it
    std::unique_ptr<LedgerStore> newStore() const;
};
LedgerChoice ledgerChoice(const platform::SettingsStore& settings, const QString& ledgerPath);

// The ledger the settings choose: the server's, or the user's local file.
std::unique_ptr<LedgerStore> chosenLedgerStore(const platform::SettingsStore& settings);

} // namespace ledger
