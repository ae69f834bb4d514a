/*
 * Turns the ledger-server setting into libpq connection parameters and chooses which ledger store
 * to make. serverParameters parses the string with libpq and refuses one that holds a password. It
 * then appends defaults for TLS, timeout, encoding and program name, each only where the string
 * and the environment leave it unset. ledgerChoice reads the setting once into a LedgerChoice. Its
 * newStore makes the local SQLite store when no server is set, and otherwise a PostgreSQL store
 * with its queue beside the local file.
 */
#include "ledger/LedgerServer.h"

#include "ledger/PgLibrary.h"

#include "ledger/LedgerQueue.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>

namespace ledger {

namespace {

// A host that is a folder (a Unix socket) needs no TLS; any other one is on the network.
bool onNetwork(const QString& hosts, const QString& addresses) {
    // Any hostaddr means a network address. Otherwise a single host name not starting with '/' or
    // '@' makes it true; for example "/run/postgresql,dbhost" is true at its second name, and no
    // host at all gives false.
    if (!addresses.isEmpty())
        return true;
    for (const QString& host : hosts.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = host.trimmed();
        if (!name.startsWith(QLatin1Char('/')) && !name.startsWith(QLatin1Char('@')))
            return true;
    }
    return false;
}

} // namespace

platform::Result<ServerParameters> serverParameters(const QString& connection) {
    ServerParameters result;
    const platform::Result<const PgLibrary*> library = PgLibrary::get();
    if (!library)
        return platform::Failure{library.reason()};
    const PgLibrary* pq = *library;
    const QByteArray text = connection.trimmed().toUtf8();
    char* parseError = nullptr;
    PQconninfoOption* options = pq->conninfoParse(text.constData(), &parseError);
    if (!options) {
        const QString why = QStringLiteral("発行履歴のサーバーの接続文字列を読めません（") +
                            QString::fromUtf8(parseError ? parseError : "").trimmed() + QStringLiteral("）");
        // libpq's parse error is freed with its own freemem after the message has copied it.
        pq->freemem(parseError);
        return platform::Failure{why};
    }
    QString host, hostaddr, service;
    bool password = false, sslmode = false, timeout = false;
    // Only options given a value count; parsing lists every keyword, with a null or empty val for
    // those not given.
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        const QByteArray keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == "password")
            password = true;
        else if (keyword == "sslmode")
            sslmode = true;
        else if (keyword == "connect_timeout")
            timeout = true;
        else if (keyword == "host")
            host = value;
        else if (keyword == "hostaddr")
            hostaddr = value;
        else if (keyword == "service")
            service = value;
    }
    pq->conninfoFree(options);
    // The password check comes after conninfoFree, so options is freed on this path too.
    if (password)
        return platform::Failure{QStringLiteral(
            "発行履歴のサーバーの設定にパスワードが含まれています。パスワードは設定に保存できません。"
            "接続文字列からパスワードを除き、~/.pgpass またはサービスファイル（~/.pg_service.conf）に"
            "書いてください。")};
    // The whole string travels as dbname, and the pairs below are added only where it leaves them
    // unset, so none of them replaces what the user wrote.
    result.parameters.emplace_back("dbname", text);
    // A service's file says how to reach its server, TLS included.
    if (!sslmode && service.isEmpty() && qEnvironmentVariableIsEmpty("PGSSLMODE") &&
        onNetwork(host, hostaddr))
        result.parameters.emplace_back("sslmode", "verify-full");
    // Five seconds, unless the string or PGCONNECT_TIMEOUT sets a timeout.
    if (!timeout && qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT"))
        result.parameters.emplace_back("connect_timeout", "5");
    result.parameters.emplace_back("client_encoding", "UTF8");
    // Without a QCoreApplication, or with an empty name, the program reports itself as perido; as
    // a fallback, an application_name the user set still wins.
    const QByteArray program =
        QCoreApplication::instance() ? QCoreApplication::applicationName().toUtf8() : QByteArray("perido");
    result.parameters.emplace_back("fallback_application_name", program.isEmpty() ? "perido" : program);
    return result;
}

QString ledgerServerSetting(const platform::SettingsStore& settings) {
    // As written: a connection string holds commas (several hosts) and quotes of its own.
    return settings
        .readAsWritten(platform::kSettingsApplication, platform::kSettingsSection, kLedgerServerKey)
        .trimmed();
}

std::unique_ptr<LedgerStore> LedgerChoice::newStore() const {
    if (server.isEmpty())
        return std::make_unique<SqliteLedgerStore>(ledgerPath);
    // The queue path comes from ledgerPath, so what waits for the server sits beside the local
    // ledger it was chosen with.
    return std::make_unique<PgLedgerStore>(server, LedgerQueue::pathBeside(ledgerPath));
}

LedgerChoice ledgerChoice(const platform::SettingsStore& settings, const QString& ledgerPath) {
    return {ledgerServerSetting(settings), ledgerPath};
}

std::unique_ptr<LedgerStore> chosenLedgerStore(const platform::SettingsStore& settings) {
    return ledgerChoice(settings, SqliteLedgerStore::defaultPath()).newStore();
}

} // namespace ledger
