#pragma once

#include "files/SlipFile.h"
#include "platform/IniSettingsStore.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace ledgertooltest {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// An invoice of one line to the counterparty, dated and priced as given, computed
// tax-exclusive at 10 %.
inline slip::Slip invoiceSlip(const QString& party, const QDate& date, const QString& unitPrice) {
    using slip::SlipField;
    slip::Slip slip;
    slip.setText(SlipField::年, QString::number(date.year()));
    slip.setText(SlipField::月, QString::number(date.month()));
    slip.setText(SlipField::日, QString::number(date.day()));
    slip.setText(SlipField::伝票番号, QStringLiteral("A-") + unitPrice);
    slip.setText(SlipField::発行先, party);
    slip.setText(SlipField::敬称, QStringLiteral("御中"));
    slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setTax1(false);
    slip.setText(slip::名称(1), QStringLiteral("作業一式"));
    slip.setText(slip::数量(1), QStringLiteral("1"));
    slip.setText(slip::単価(1), unitPrice);
    return slip;
}

// A work folder with the user's settings and data folders, where perido-pdf and
// perido-ledger run as the user would, their ledger in data/perido. It is also their
// home folder, so two work folders are two users to every library they use.
class Workspace {
public:
    Workspace() {
        QDir(dir_.path()).mkpath(QStringLiteral("config/perido"));
        platform::IniSettingsStore settings(configFolder());
        // The issuer the slips name, whose number it is.
        slip::IssuerInfo issuer;
        issuer.company = QStringLiteral("ペリド商店");
        slip::storeIssuer(settings, issuer);
        slip::storeRegistrationNumber(settings, QStringLiteral("T1234567890122"));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString configFolder() const { return dir_.filePath(QStringLiteral("config/perido")); }
    QString ledgerFolder() const { return dir_.filePath(QStringLiteral("data/perido")); }
    QString ledgerPath() const { return ledgerFolder() + QStringLiteral("/ledger.sqlite3"); }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
        file.write(bytes);
        return file.fileName();
    }

    QString writeSlip(const QString& name, const slip::Slip& slip) const {
        const QString file = path(name);
        EXPECT_TRUE(files::writeSlipFile(file, slip).ok) << file.toStdString();
        return file;
    }

    // With asUser, the program runs as an unprivileged user, so that folder permissions
    // hold for it even when the tests run as root; the work folder is opened to it.
    void start(QProcess& process, const QString& program, const QStringList& arguments,
               bool asUser = false) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        if (asUser && ::geteuid() == 0) {
            QStringList wrapped = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                   QStringLiteral("--clear-groups"), program};
            process.start(QStringLiteral("setpriv"), wrapped + arguments);
        } else {
            process.start(program, arguments);
        }
    }

    ToolRun run(const QString& program, const QStringList& arguments, bool asUser = false) const {
        QProcess process;
        start(process, program, arguments, asUser);
        ToolRun run;
        if (!process.waitForFinished(300000)) {
            ADD_FAILURE() << program.toStdString() << " did not finish";
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    ToolRun pdf(const QStringList& arguments, bool asUser = false) const {
        return run(QStringLiteral(PERIDO_PDF), arguments, asUser);
    }
    ToolRun ledger(const QStringList& arguments) const {
        return run(QStringLiteral(PERIDO_LEDGER), arguments);
    }

    // The sqlite3 shell on the ledger, as a user with the shell could change it.
    void sqlite(const QString& sql) const {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {ledgerPath(), sql});
        ASSERT_TRUE(shell.waitForFinished(60000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    // Everyone may enter and read the work folder (for the unprivileged runs).
    void openToEveryone() const {
        for (const QString& folder : {dir_.path(), path(QStringLiteral("config")), configFolder()})
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        QFile::setPermissions(path(QStringLiteral("data")), QFileDevice::Permissions(0x7777));
    }

private:
    QTemporaryDir dir_;
};

// The entries' numbers of a list's output, in order.
inline std::vector<qint64> listedIds(const QByteArray& out) {
    std::vector<qint64> ids;
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        ids.push_back(lines[i].section(QLatin1Char('\t'), 0, 0).toLongLong());
    return ids;
}

} // namespace ledgertooltest
