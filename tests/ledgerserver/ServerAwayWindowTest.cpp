// 発行履歴 with the ledger's server away: the window opens on what waits in this PC's
// queue, marked so and left out of the figures, says why in Japanese with libpq's words,
// and 再試行 shows the server's entries once it answers again.
#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerServer.h"
#include "ledger/LedgerWorker.h"
#include "ledger/windows/LedgerWindow.h"
#include "slip/SlipSession.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgerserver/ServerTestSupport.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ScriptedShell.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using ledgertest::issue;

namespace {

class ServerAwayWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void record(const ledger::IssueRecord& record) {
        std::optional<ledger::RecordOutcome> outcome;
        worker.record(record, &asker, [&outcome](const ledger::RecordOutcome& told) { outcome = told; });
        worker.finish();
        ASSERT_TRUE(outcome && outcome->id) << (outcome ? outcome->id.reason().toStdString() : "no answer");
    }
    // The answers, and what each asks next.
    void settle() {
        for (int round = 0; round < 4; ++round)
            worker.finish();
    }
    QStringList column(int n) const {
        QStringList texts;
        const QAbstractItemModel* model = window->table()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, n).data().toString();
        return texts;
    }

    servertest::OwnServer server;
    ledgertest::LedgerFolder folder;
    ledger::LedgerWorker worker{{server.connection(), folder.path()}};
    QObject asker;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedFileDialogs fileDialogs;
    testsupport::ScriptedShell shell;
    slip::SlipSession session{prompter, settings};
    std::unique_ptr<ledger::LedgerWindow> window;
};

TEST_F(ServerAwayWindowTest, OpensOnTheWaitingEntriesSaysWhyAndRetryShowsTheServersOnes) {
    worker.choose({server.connection(), folder.path()});
    record(issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500));
    server.stop();
    record(issue(QStringLiteral("山田工務店"), "2026-03-06", 132000));

    ledger::LedgerBrowser browser(worker, true, session, fileDialogs, shell);
    window = std::make_unique<ledger::LedgerWindow>(browser);
    settle();
    ASSERT_FALSE(window->away()->isHidden());
    const QString said = window->away()->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("発行履歴のサーバーに接続できません。サーバー名とポート、"
                                               "サーバーが動いているかを確かめてください。\n詳しい理由: ")))
        << said.toStdString();
    // libpq's own words, after the Japanese.
    EXPECT_TRUE(said.contains(QStringLiteral("connect"))) << said.toStdString();
    EXPECT_FALSE(window->retry()->isHidden());
    // The entry that waits, marked where its number will be, set apart in its look.
    EXPECT_EQ(column(0), QStringList({"送信待ち"}));
    EXPECT_EQ(column(5), QStringList({"山田工務店 御中"}));
    EXPECT_TRUE(window->table()->model()->index(0, 5).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(window->summary()->text(),
              QStringLiteral("この PC でサーバーへの送信を待っている記録 1 件を表示しています"
                             "（発行履歴の件数・合計・売上には数えていません）。"));
    EXPECT_EQ(window->sales()->text(), QStringLiteral("発行履歴を読めないため、売上は集計していません。"));
    // Typing a condition does not turn the waiting entry into "0 件".
    window->box(QStringLiteral("発行先検索"))->insert(QStringLiteral("ミモザ"));
    settle();
    EXPECT_EQ(column(5), QStringList({"山田工務店 御中"}));

    // Back again: 再試行 sends what waited and shows the server's entries.
    ASSERT_TRUE(server.start());
    window->box(QStringLiteral("発行先検索"))->clear();
    window->retry()->click();
    settle();
    EXPECT_TRUE(window->away()->isHidden());
    EXPECT_TRUE(window->retry()->isHidden());
    EXPECT_EQ(column(0), QStringList({"2", "1"}));
    EXPECT_EQ(column(5), QStringList({"山田工務店 御中", "喫茶ミモザ 御中"}));
    EXPECT_EQ(window->summary()->text(), QStringLiteral("2 件　合計 137,500 円（取消分を除く）"));
    EXPECT_TRUE(window->waiting()->isHidden());
}

} // namespace
