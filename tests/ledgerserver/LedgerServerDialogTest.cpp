// The window 発行履歴のサーバー: what it stores under ledgerserver, and what it refuses.
#include "ledger/windows/LedgerServerDialog.h"
#include "ledger/LedgerServer.h"
#include "ledger/LedgerServerForm.h"
#include "ledger/LocalLedgerCopy.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgerserver/ServerTestSupport.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads back the ledger server setting that the dialog wrote; the tests compare it with QString()
// to mean that no server setting was stored.
QString stored(const testsupport::MemorySettingsStore& settings) {
    return ledger::ledgerServerSetting(settings);
}

// The stored setting has sslmode=require, which no box shows. Host, port and user are then typed
// over it. The expected string keeps the boxed keys first, in the order host, port, dbname, user,
// and carries sslmode=require on at the end. dbname=perido also survives, because its box was read
// in and not changed.
TEST(LedgerServerDialog, StoresTheBoxesAsOneConnectionStringAndKeepsWhatItHasNoBoxFor) {
    testsupport::MemorySettingsStore settings;
    ASSERT_TRUE(settings
                    .write(QStringLiteral("perido"), QStringLiteral("Setting"), ledger::kLedgerServerKey,
                           QStringLiteral("host=old.example dbname=perido sslmode=require"))
                    .ok);
    // The constructor reads the stored setting into the boxes, so the server name box starts with
    // old.example.
    ledger::LedgerServerDialog dialog(settings);
    EXPECT_EQ(dialog.box(QStringLiteral("サーバー名"))->text(), QStringLiteral("old.example"));
    dialog.box(QStringLiteral("サーバー名"))->setText(QStringLiteral("server.example.lan"));
    dialog.box(QStringLiteral("ポート"))->setText(QStringLiteral("5433"));
    dialog.box(QStringLiteral("ユーザー"))->setText(QStringLiteral("keiri"));
    // store() checks the boxes and writes one connection string. Only on success does it accept
    // the dialog, which is why result() is checked right after.
    dialog.store();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(settings),
              QStringLiteral("host=server.example.lan port=5433 dbname=perido user=keiri sslmode=require"));
}

// Each case starts from a server name and database that would be stored, then breaks one box. The
// port 99999 is above the largest TCP port, 65535; an empty server name is the other case. A
// refused store must leave the dialog unaccepted, put words in the problem label and write
// nothing.
TEST(LedgerServerDialog, AWrongPortOrNoServerIsSaidAndNothingStored) {
    struct Case {
        const char16_t* box;
        const char16_t* text;
    };
    // Each case gets fresh settings and a fresh dialog, so a refusal in one case cannot be hidden
    // by what the other stored.
    for (const Case& c : {Case{u"ポート", u"99999"}, Case{u"サーバー名", u""}}) {
        testsupport::MemorySettingsStore settings;
        ledger::LedgerServerDialog dialog(settings);
        dialog.box(QStringLiteral("サーバー名"))->setText(QStringLiteral("server.example.lan"));
        dialog.box(QStringLiteral("データベース"))->setText(QStringLiteral("perido"));
        dialog.box(QString::fromUtf16(c.box))->setText(QString::fromUtf16(c.text));
        dialog.store();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.problem()->text().isEmpty());
        EXPECT_EQ(stored(settings), QString());
    }
}

// A setting made of a service name alone is shown in its own box. Clearing that one box leaves
// every box empty, and storing that is accepted and clears the stored setting instead of refusing
// it.
TEST(LedgerServerDialog, AllBoxesEmptyChoosesTheLocalLedgerAgain) {
    testsupport::MemorySettingsStore settings;
    ASSERT_TRUE(settings
                    .write(QStringLiteral("perido"), QStringLiteral("Setting"), ledger::kLedgerServerKey,
                           QStringLiteral("service=office"))
                    .ok);
    ledger::LedgerServerDialog dialog(settings);
    EXPECT_EQ(dialog.box(QStringLiteral("サービス名"))->text(), QStringLiteral("office"));
    dialog.box(QStringLiteral("サービス名"))->clear();
    dialog.store();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored(settings), QString());
}

// 接続テスト against the tests' own server: a connection made, a database that is not
// there, and a port nobody listens on, each said plainly with libpq's words after it;
// nothing is stored by trying.
TEST(LedgerServerDialog, TheConnectionTestSaysWhatHappenedAndStoresNothing) {
    // LedgerServerForm::of splits the test server's connection string into the host, port,
    // database and user that fill the boxes.
    servertest::TestDatabase database;
    const ledger::LedgerServerForm server = ledger::LedgerServerForm::of(database.connection());
    testsupport::MemorySettingsStore settings;
    ledger::LedgerServerDialog dialog(settings);
    dialog.box(QStringLiteral("サーバー名"))->setText(server.host);
    dialog.box(QStringLiteral("ポート"))->setText(server.port);
    dialog.box(QStringLiteral("データベース"))->setText(server.database);
    dialog.box(QStringLiteral("ユーザー"))->setText(server.user);
    // testConnection reports only through the problem label; it never calls store(), which the
    // last check relies on.
    dialog.testConnection();
    EXPECT_EQ(dialog.problem()->text(), QStringLiteral("発行履歴のサーバーに接続できました。"));

    // The server is reached but refuses this database. The message must start with the refusal
    // sentence and still carry libpq's reason, which names the database.
    dialog.box(QStringLiteral("データベース"))->setText(QStringLiteral("no_such_ledger"));
    dialog.testConnection();
    EXPECT_TRUE(dialog.problem()->text().startsWith(
        QStringLiteral("サーバーは応答しましたが、接続を受け付けませんでした。")))
        << dialog.problem()->text().toStdString();
    EXPECT_TRUE(dialog.problem()->text().contains(QStringLiteral("no_such_ledger")))
        << dialog.problem()->text().toStdString();

    dialog.box(QStringLiteral("データベース"))->setText(server.database);
    // This port is taken to have no listener, so the failure is that no server could be reached at
    // all. This differs from the refusal above, and the detail follows after a line break and the
    // detail label.
    dialog.box(QStringLiteral("ポート"))->setText(QStringLiteral("55439"));
    dialog.testConnection();
    EXPECT_TRUE(dialog.problem()->text().startsWith(QStringLiteral("発行履歴のサーバーに接続できません。")))
        << dialog.problem()->text().toStdString();
    EXPECT_TRUE(dialog.problem()->text().contains(QStringLiteral("\n詳しい理由: ")));
    // Three tests were run and store() was never called, so the settings must still be empty.
    EXPECT_EQ(stored(settings), QString());
}

// A server chosen whose ledger is empty, with entries in this PC's ledger: the copy is
// offered; No leaves the server empty, Yes copies every entry (the void too) and says so,
// and a server that holds entries is not offered anything.
TEST(LedgerServerDialog, AnEmptyServerLedgerIsOfferedTheLocalEntriesAndCopiesThemWhenAsked) {
    // The local SQLite ledger is filled and then closed by leaving the block, before any dialog
    // reads it for the copy.
    servertest::TestDatabase database;
    const ledger::LedgerServerForm server = ledger::LedgerServerForm::of(database.connection());
    ledgertest::LedgerFolder folder;
    {
        ledger::SqliteLedgerStore local(folder.path());
        ledgertest::recordCafeSales(local);
    }
    // Counts the server's entries through a read-only store whose queue lives in the ledger
    // folder. It returns -1 when summarise fails, so a failure cannot pass for the expected 0 or
    // 7.
    const auto serverCount = [&] {
        ledger::PgLedgerStore store(database.connection(), folder.folder() + QStringLiteral("/queue"));
        EXPECT_TRUE(store.open(ledger::LedgerStore::Access::Read));
        const platform::Result<ledger::LedgerSummary> summary = store.summarise({});
        return summary ? summary->count : -1;
    };
    // Each round uses fresh settings and a fresh dialog. offerCopyFrom is given the prompter and
    // the local ledger before store(), because the offer is made while storing. prompter.done()
    // checks that every scripted prompt was used.
    const auto choose = [&](testsupport::ScriptedPrompter& prompter) {
        testsupport::MemorySettingsStore settings;
        ledger::LedgerServerDialog dialog(settings);
        dialog.offerCopyFrom(prompter, folder.path());
        dialog.box(QStringLiteral("サーバー名"))->setText(server.host);
        dialog.box(QStringLiteral("ポート"))->setText(server.port);
        dialog.box(QStringLiteral("データベース"))->setText(server.database);
        dialog.box(QStringLiteral("ユーザー"))->setText(server.user);
        dialog.store();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(stored(settings).isEmpty());
        EXPECT_TRUE(prompter.done());
    };
    // copyQuestion(7) names the 7 local issue entries. The notice after Yes says 8 records,
    // because the void is copied too, while the server's summary later counts only the 7 entries.
    const QString question = ledger::copyQuestion(7);
    EXPECT_TRUE(question.startsWith(QStringLiteral(
        "選んだサーバーの発行履歴は空です。この PC の発行履歴には 7 件の発行記録があります。")));
    {
        testsupport::ScriptedPrompter prompter;
        prompter.expect(question, platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                        platform::MessageAnswer::No, QStringLiteral("発行履歴のサーバー"));
        choose(prompter);
        // Answering No must leave the server's ledger empty.
        EXPECT_EQ(serverCount(), 0);
    }
    {
        testsupport::ScriptedPrompter prompter;
        prompter.expect(question, platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                        platform::MessageAnswer::Yes, QStringLiteral("発行履歴のサーバー"));
        prompter.expectNotice(
            QStringLiteral("手元の発行履歴の 8 件の記録をサーバーへ写しました（0 件は既にありました）。"),
            platform::MessageIcon::Information, QStringLiteral("発行履歴のサーバー"));
        choose(prompter);
        // After Yes, the server summarises the copied ledger as 7 entries, the same count the
        // question named.
        EXPECT_EQ(serverCount(), 7);
    }
    {
        // The server now holds the 7 copied entries, so this round must pass with nothing
        // scripted.
        testsupport::ScriptedPrompter prompter; // asked nothing
        choose(prompter);
    }
}

// Local entries and a server that cannot be reached: said as a warning that names the
// command for later, nothing asked, nothing copied; the waits are shown as they come.
TEST(LedgerCopyOffer, AServerThatCannotBeReachedIsSaidAndNothingIsAsked) {
    // Entries in the local ledger are needed for an offer to arise at all; without them the
    // unreachable server would not matter.
    ledgertest::LedgerFolder folder;
    {
        ledger::SqliteLedgerStore local(folder.path());
        ledgertest::recordCafeSales(local);
    }
    QTemporaryDir nowhere; // a socket folder with no server in it
    // Takes down what it is shown, libpq's words included, and answers nothing else.
    struct Recorded : platform::Prompter {
        QStringList shown;
        std::vector<platform::MessageButtons> buttons;
        platform::MessageAnswer ask(const QString& text, platform::MessageIcon,
                                    platform::MessageButtons asked, const QString&) override {
            shown << text;
            buttons.push_back(asked);
            return platform::MessageAnswer::Ok;
        }
    } prompter;
    QStringList shown;
    // Stands in for the wait display: it records the text shown and runs the job at once, in the
    // same thread, so the order of messages stays plain.
    const auto aside = [&shown](const QString& what, const std::function<void()>& job) {
        shown << what;
        job();
    };
    // The host is the path of an empty folder, which libpq takes as a Unix socket directory. No
    // server is found there.
    const platform::Result<qint64> offered = ledger::offerLocalCopy(
        prompter, aside, QStringLiteral("host=%1 port=55439 dbname=perido").arg(nowhere.path()),
        folder.path());
    // The offer fails, and its reason is both what is returned and the one thing shown to the
    // user.
    ASSERT_FALSE(offered);
    EXPECT_TRUE(offered.reason().startsWith(QStringLiteral(
        "サーバーの発行履歴が空かどうかを確かめられませんでした。この PC の記録は、あとで perido-ledger copy "
        "--to-server で写せます。\n理由: ")))
        << offered.reason().toStdString();
    EXPECT_EQ(prompter.shown, QStringList({offered.reason()}));
    // Only Ok was offered, so the user was warned and asked nothing.
    EXPECT_EQ(prompter.buttons, std::vector<platform::MessageButtons>({platform::MessageButtons::Ok}));
    // One wait was shown, for the check of whether the server's ledger is empty; no copy was
    // started.
    EXPECT_EQ(shown, QStringList({QStringLiteral("サーバーの発行履歴を確かめています…")}));
}

} // namespace
