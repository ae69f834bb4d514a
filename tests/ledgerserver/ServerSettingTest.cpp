// The connection string of the setting: passwords refused, TLS checked on the network
// unless the string says otherwise, and the store the settings choose.
#include "ledger/LedgerServer.h"
#include "ledger/LedgerServerForm.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "platform/IniSettingsStore.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgerserver/ServerTestSupport.h"
#include "tests/support/MemorySettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using servertest::TestDatabase;

namespace {

std::optional<QByteArray> parameter(const platform::Result<ledger::ServerParameters>& server,
                                    const char* keyword) {
    for (const auto& [key, value] : server->parameters)
        if (key == keyword)
            return value;
    return std::nullopt;
}

TEST(ServerSetting, AConnectionStringHoldingAPasswordIsRefused) {
    for (const char* connection : {"host=db.example port=5432 dbname=perido user=keiri password=himitsu",
                                   "postgresql://keiri:himitsu@db.example/perido",
                                   "postgresql://db.example/perido?password=himitsu"}) {
        const platform::Result<ledger::ServerParameters> server =
            ledger::serverParameters(QString::fromUtf8(connection));
        EXPECT_FALSE(server.ok()) << connection;
        EXPECT_TRUE(server.reason().contains(QStringLiteral("パスワード"))) << connection;
        EXPECT_TRUE(server.reason().contains(QStringLiteral("~/.pgpass"))) << connection;
    }
    const platform::Result<ledger::ServerParameters> broken =
        ledger::serverParameters(QStringLiteral("host='db"));
    EXPECT_FALSE(broken.ok());
    EXPECT_FALSE(broken.reason().isEmpty());
}

TEST(ServerSetting, TheServersCertificateIsCheckedOnTheNetworkUnlessTheStringSaysOtherwise) {
    struct Case {
        const char* connection;
        std::optional<QByteArray> sslmode; // what ペリド adds
    };
    const Case cases[] = {
        {"host=db.example dbname=perido user=keiri", QByteArray("verify-full")},
        {"postgresql://db.example:5433/perido", QByteArray("verify-full")},
        {"hostaddr=192.0.2.10 dbname=perido", QByteArray("verify-full")},
        {"host=/run/postgresql,db.example dbname=perido", QByteArray("verify-full")},
        {"host=db.example sslmode=require dbname=perido", std::nullopt},
        {"host=/run/postgresql dbname=perido", std::nullopt},
        {"dbname=perido", std::nullopt},
        {"service=office", std::nullopt},
    };
    for (const Case& c : cases) {
        const platform::Result<ledger::ServerParameters> server =
            ledger::serverParameters(QString::fromUtf8(c.connection));
        ASSERT_TRUE(server.ok()) << c.connection << ": " << server.reason().toStdString();
        EXPECT_EQ(server->parameters.front().second, QByteArray(c.connection));
        EXPECT_EQ(parameter(server, "sslmode"), c.sslmode) << c.connection;
        EXPECT_EQ(parameter(server, "client_encoding"), QByteArray("UTF8"));
    }
}

TEST(ServerSetting, TheSettingChoosesTheStoreWhateverTheCaseOfItsName) {
    testsupport::MemorySettingsStore settings;
    EXPECT_TRUE(dynamic_cast<ledger::SqliteLedgerStore*>(ledger::chosenLedgerStore(settings).get()));
    ASSERT_TRUE(settings
                    .write(QStringLiteral("perido"), QStringLiteral("Setting"),
                           QStringLiteral("LedgerServer"), QStringLiteral("  host=db.example dbname=perido "))
                    .ok);
    EXPECT_EQ(ledger::ledgerServerSetting(settings), QStringLiteral("host=db.example dbname=perido"));
    EXPECT_TRUE(dynamic_cast<ledger::PgLedgerStore*>(ledger::chosenLedgerStore(settings).get()));
}

TEST(ServerSetting, ARefusedSettingIsSaidWhenRecordingAndNothingIsQueued) {
    QTemporaryDir home;
    ledger::PgLedgerStore server(QStringLiteral("host=db.example password=himitsu"),
                                 home.filePath(QStringLiteral("ledger-queue.sqlite3")));
    const platform::Result<ledger::Opened> opened = server.open(ledger::LedgerStore::Access::Record);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.reason().contains(QStringLiteral("パスワード")));
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 0);
}

// The settings file as an administrator writes it by hand, or as the program wrote it.
void writeSettingsFile(const QTemporaryDir& config, const QByteArray& text) {
    QFile file(config.filePath(QStringLiteral("perido.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(ServerSetting, TheSettingIsReadAsWrittenWithItsCommasAndQuotes) {
    const QString written =
        QStringLiteral("host=a.example,b.example port=5432,5433 options='-c x=\"y\"' dbname=台帳");
    QTemporaryDir config;
    platform::IniSettingsStore settings(config.path());
    ASSERT_TRUE(settings
                    .write(platform::kSettingsApplication, platform::kSettingsSection,
                           ledger::kLedgerServerKey, written)
                    .ok);
    EXPECT_EQ(ledger::ledgerServerSetting(settings), written);
    writeSettingsFile(config, "[Setting]\nLedgerServer = " + written.toUtf8() + "\n");
    EXPECT_EQ(ledger::ledgerServerSetting(settings), written);
}

TEST(ServerSetting, SeveralHostsWrittenByHandReachTheServer) {
    TestDatabase database;
    QTemporaryDir config;
    QTemporaryDir nowhere;
    // The first host has no server; libpq goes on to the second.
    QString connection = database.connection();
    const QString host = connection.section(QLatin1Char(' '), 0, 0).mid(5);
    connection
        .replace(QStringLiteral("host=") + host,
                 QStringLiteral("host=") + nowhere.path() + QLatin1Char(',') + host)
        .replace(QStringLiteral("port=55432"), QStringLiteral("port=55432,55432"));
    writeSettingsFile(config, "[Setting]\nledgerserver=" + connection.toUtf8() + "\n");
    const platform::IniSettingsStore settings(config.path());
    QTemporaryDir home;
    ledger::PgLedgerStore server(ledger::ledgerServerSetting(settings),
                                 home.filePath(QStringLiteral("queue.sqlite3")));
    ASSERT_TRUE(server.open(ledger::LedgerStore::Access::Record).ok());
    const platform::Result<ledger::Recorded> appended =
        server.append(ledgertest::issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500));
    EXPECT_TRUE(appended.ok()) << appended.reason().toStdString();
    EXPECT_FALSE(appended->queued);
}

TEST(ServerSetting, AnUnreadableSettingIsRefusedAndNothingIsRecordedLocallyInItsPlace) {
    QTemporaryDir config;
    writeSettingsFile(config, "[Setting]\nledgerserver=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\n)\n");
    const platform::IniSettingsStore settings(config.path());
    const std::unique_ptr<ledger::LedgerStore> store = ledger::chosenLedgerStore(settings);
    ASSERT_TRUE(dynamic_cast<ledger::PgLedgerStore*>(store.get()));
    const platform::Result<ledger::Opened> opened = store->open(ledger::LedgerStore::Access::Record);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.reason().startsWith(QStringLiteral("発行履歴のサーバーの接続文字列を読めません")))
        << opened.reason().toStdString();
    EXPECT_EQ(ledgertest::valueOf(store->waitingEntries()->waiting()), 0);
}

} // namespace

namespace {

TEST(LedgerServerForm, TheFormMakesOneConnectionStringAndReadsItBack) {
    ledger::LedgerServerForm form;
    EXPECT_EQ(form.connection(), QString());
    EXPECT_EQ(form.problem(), QString());
    form.host = QStringLiteral("server.example.lan");
    form.port = QStringLiteral("5432");
    form.database = QStringLiteral("perido");
    form.user = QStringLiteral("経理 担当's");
    const QString connection = form.connection();
    EXPECT_EQ(connection,
              QStringLiteral("host=server.example.lan port=5432 dbname=perido user='経理 担当\\'s'"));
    const platform::Result<ledger::ServerParameters> server = ledger::serverParameters(connection);
    ASSERT_TRUE(server.ok()) << server.reason().toStdString();
    const ledger::LedgerServerForm back = ledger::LedgerServerForm::of(connection);
    EXPECT_EQ(back.user, form.user);
    EXPECT_EQ(back.host, form.host);
    EXPECT_EQ(back.connection(), connection);

    // Words the form has no box for stay as they were.
    const ledger::LedgerServerForm uri = ledger::LedgerServerForm::of(
        QStringLiteral("postgresql://keiri@db.example:5433/perido?sslmode=require"));
    EXPECT_EQ(uri.host, QStringLiteral("db.example"));
    EXPECT_EQ(uri.port, QStringLiteral("5433"));
    EXPECT_EQ(uri.others, QStringList{QStringLiteral("sslmode=require")});
    EXPECT_TRUE(uri.connection().contains(QStringLiteral("sslmode=require")));

    for (const char* port : {"0", "65536", "abc"}) {
        ledger::LedgerServerForm wrong = form;
        wrong.port = QString::fromLatin1(port);
        EXPECT_FALSE(wrong.problem().isEmpty()) << port;
    }
    ledger::LedgerServerForm nowhere;
    nowhere.database = QStringLiteral("perido");
    EXPECT_FALSE(nowhere.problem().isEmpty());
    ledger::LedgerServerForm service;
    service.service = QStringLiteral("perido");
    EXPECT_EQ(service.problem(), QString());
    EXPECT_EQ(service.connection(), QStringLiteral("service=perido"));
}

} // namespace
