#pragma once

#include "ledger/LedgerServer.h"
#include "ledger/PgConnection.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace servertest {

// A database of its own on the tests' server, dropped afterwards, so tests running at
// the same time never see each other's ledgers.
class TestDatabase {
public:
    explicit TestDatabase(QString server = QStringLiteral(PERIDO_LEDGER_SERVER))
        : server_(std::move(server)) {
        static std::atomic<int> made{0};
        name_ = QStringLiteral("perido_test_%1_%2").arg(::getpid()).arg(made++);
        admin(QStringLiteral("DROP DATABASE IF EXISTS ") + name_);
        admin(QStringLiteral("CREATE DATABASE ") + name_);
    }
    ~TestDatabase() {
        admin(QStringLiteral("DROP DATABASE IF EXISTS ") + name_ + QStringLiteral(" WITH (FORCE)"));
    }

    // The connection string of the ledger's database.
    QString connection() const {
        return QString(server_).replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + name_);
    }

    // Runs SQL on the ledger behind the program's back, as psql would.
    // Statements separated by ";".
    void sql(const QByteArray& statements) const {
        ledger::PgConnection db;
        const platform::Result<> connected = db.connect(ledger::serverParameters(connection())->parameters);
        ASSERT_TRUE(connected.ok()) << connected.reason().toStdString();
        for (const QByteArray& statement : statements.split(';')) {
            const ledger::PgResult result = db.exec(statement.trimmed());
            ASSERT_TRUE(result.ok()) << result.error().toStdString();
        }
    }

private:
    // The name is made here, never taken from outside.
    void admin(const QString& statement) const {
        ledger::PgConnection db;
        const platform::Result<> connected = db.connect(ledger::serverParameters(server_)->parameters);
        ASSERT_TRUE(connected.ok()) << connected.reason().toStdString();
        const ledger::PgResult result = db.exec(statement.toUtf8());
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
    }

    QString server_;
    QString name_;
};

// A server of a test's own, which the test may stop and start again. It is named from a
// folder only its owner can enter, as a clone in a home folder or a private temporary
// folder is: the server's user must never need to enter the caller's folders.
class OwnServer {
public:
    OwnServer() {
        EXPECT_EQ(QFile::permissions(dir_.path()) & 0x0077, QFileDevice::Permissions())
            << "the folder naming the server is to be private";
    }
    ~OwnServer() { run(QStringLiteral("remove")); }

    bool start() {
        QProcess script;
        script.start(QStringLiteral(PERIDO_POSTGRES_SERVER), {QStringLiteral("start"), folder()});
        script.waitForFinished(120000);
        connection_ = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        return script.exitCode() == 0;
    }
    void stop() { run(QStringLiteral("stop")); }
    QString connection() const { return connection_; }

private:
    QString folder() const { return dir_.filePath(QStringLiteral("server")); }
    void run(const QString& action) {
        QProcess script;
        script.start(QStringLiteral(PERIDO_POSTGRES_SERVER), {action, folder()});
        script.waitForFinished(120000);
    }

    QTemporaryDir dir_;
    QString connection_;
};

} // namespace servertest
