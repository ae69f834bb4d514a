// The ledger in the desktop program: the previews record what they issue, the window
// 発行履歴 finds it, opens its slip and voids it, and 発行先 offers the counterparties.
#include "app/windows/LedgerCommands.h"
#include "app/windows/MainWindow.h"
#include "documents/windows/PreviewOpener.h"
#include "files/SlipFile.h"
#include "ledger/CustomerList.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerWorker.h"
#include "ledger/SessionIssueLog.h"
#include "ledger/windows/LedgerTableModel.h"
#include "ledger/windows/LedgerWindow.h"
#include "slip/SlipSession.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NextModal.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/TypeText.h"

#include <QAccessible>
#include <QAction>
#include <QCompleter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using documents::DocumentKind;
using ledgertest::issue;
using slip::SlipField;
using testsupport::childNamed;
using testsupport::onNextModal;

namespace {

// What a completer's list shows, row by row.
QStringList offered(QCompleter* completer) {
    QStringList shown;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        shown << completer->completionModel()->index(row, 0).data().toString();
    return shown;
}

// Members are built in the order they are declared. The session is declared last, so the prompter
// and settings it takes are already built when it starts, and still alive when it goes.
class LedgerWindowsTest : public ::testing::Test {
protected:
    // Fills in one line: a quantity of 1 at the given price, taxed at 10 % and not tax-inclusive,
    // and then computes the slip. With a price of 5000, the tests that follow expect a recorded
    // total of 5,500.
    void fillSlip(const QString& party, const QString& price) {
        session.slip().setText(SlipField::発行先, party);
        session.slip().setText(SlipField::敬称, QStringLiteral("様"));
        session.slip().setText(SlipField::税率, QStringLiteral("10"));
        session.slip().setTax1(false);
        session.slip().setText(slip::数量(1), QStringLiteral("1"));
        session.slip().setText(slip::単価(1), price);
        session.計算開始処理();
    }
    // Reads the ledger anew through its own read-only store, with no conditions. The tests use
    // entries[1] as the second entry appended. A failed open or query fails the test, and valueOf
    // then gives an empty list.
    std::vector<ledger::LedgerEntry> recorded() {
        ledger::SqliteLedgerStore store(folder.path());
        EXPECT_TRUE(store.open(ledger::LedgerStore::Access::Read).ok());
        return ledgertest::valueOf(store.query({}, {}));
    }

    // The temporary folder the ledger file lives under, deleted along with the fixture.
    ledgertest::LedgerFolder folder;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    testsupport::ScriptedShell shell;
    slip::SlipSession session{prompter, settings};
};

// Three attempts from one preview: a print whose dialog is cancelled, a print whose dialog is
// accepted, and a PDF save. Only the last two count as issues.
TEST_F(LedgerWindowsTest, APrintTheDialogAcceptedAndAPdfSavedAreRecordedWithTheirPdf) {
    app::MainWindow window(session, fileDialogs, printers);
    app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
    fillSlip(QStringLiteral("喫茶ミモザ"), QStringLiteral("5000"));
    // The ledger sits in data/perido, so "/.." puts a.pdf in data, beside the ledger's folder
    // rather than inside it.
    const QString saved =
        QDir(QFileInfo(folder.path()).absolutePath() + QStringLiteral("/..")).filePath("a.pdf");
    // The preview's clicks are scripted before the menu action below opens it. The lambda gets the
    // preview widget.
    onNextModal([&](QWidget* preview) {
        // The first print dialog is answered No and the second Yes. This is why the entries below
        // number two, not three.
        printers.expectDialog(QStringLiteral("印刷"), platform::kPrinterDialogOptions, false);
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("Command1")), Qt::LeftButton);
        printers.expectDialog(QStringLiteral("印刷"), platform::kPrinterDialogOptions, true);
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("Command1")), Qt::LeftButton);
        platform::FileDialogRequest request{QStringLiteral("PDF保存"),
                                            QStringLiteral("PDF ファイル（*.pdf)|*.pdf"),
                                            QStringLiteral("無題_請求書.pdf"),
                                            QStringLiteral("pdf"),
                                            32774,
                                            true};
        fileDialogs.expect(testsupport::ScriptedFileDialogs::Kind::Save, request, saved);
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("PDF保存")), Qt::LeftButton);
        // Where the PDF went is said in the window, not left to be guessed.
        const auto* said = childNamed<QLabel>(preview, QStringLiteral("お知らせ"));
        EXPECT_TRUE(said && said->isVisible());
        EXPECT_EQ(said ? said->text() : QString(), QStringLiteral("PDF を保存しました: ") + saved);
        // Command2 is the last click of each preview script, here and in the tests below.
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("Command2")), Qt::LeftButton);
    });
    // Through the main window's own opener, which the commands gave the log.
    testsupport::childNamed<QAction>(&window, QStringLiteral("請求書メニュー"))->trigger();
    // Recording goes through the commands' worker. finish lets the queued appends complete before
    // the ledger is read here.
    commands.worker().finish();

    const std::vector<ledger::LedgerEntry> entries = recorded();
    ASSERT_EQ(entries.size(), 2u); // the cancelled print is no issue
    for (const ledger::LedgerEntry& entry : entries) {
        EXPECT_EQ(entry.party, QStringLiteral("喫茶ミモザ"));
        EXPECT_EQ(entry.total, 5500);
        EXPECT_EQ(entry.kind, DocumentKind::Invoice);
    }
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Read).ok());
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Entry 2 is the PDF save, so its stored bytes are the file's bytes. Entry 1 is the print,
    // whose stored PDF only has to look like one.
    EXPECT_EQ((*store.document(2))->pdf, file.readAll());
    EXPECT_TRUE((*store.document(1))->pdf.startsWith("%PDF"));
    // The chain holds over both appends.
    EXPECT_TRUE(ledgertest::holds(store.verify()));
}

// The ledger cannot be created, so a warning names the path and the reason. The print still goes
// through and leaves a non-empty PDF.
TEST_F(LedgerWindowsTest, ALedgerThatCannotBeWrittenIsSaidAndThePrintStillHappens) {
    // A plain file where the ledger's folder should be.
    QDir().mkpath(QFileInfo(folder.folder()).absolutePath());
    // Makes data first, then a plain file named perido, so the ledger's folder can never be made.
    QFile blocker(folder.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ledger::LedgerWorker worker({QString(), folder.path()});
    // The preview gets the log and not the worker, so every issue it makes goes through the log to
    // the worker.
    ledger::SessionIssueLog log(worker);
    documents::PreviewOpener opener({session, printers, fileDialogs, &log});
    fillSlip(QStringLiteral("喫茶ミモザ"), QStringLiteral("5000"));
    prompter.expectNotice(QStringLiteral("書類は発行しましたが、発行履歴に記録できませんでした。\n理由: ") +
                              folder.path() + QStringLiteral(" を作成できません（Not a directory）"),
                          platform::MessageIcon::Warning, QStringLiteral("発行履歴"));
    onNextModal([&](QWidget* preview) {
        printers.expectDialog(QStringLiteral("印刷"), platform::kPrinterDialogOptions, true);
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("Command1")), Qt::LeftButton);
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("Command2")), Qt::LeftButton);
    });
    // Opens the invoice preview directly, with no parent window.
    opener.openPreview(DocumentKind::Invoice, nullptr);
    // The print ran even though the ledger could not record it.
    EXPECT_TRUE(QFileInfo(printers.pdfPath()).size() > 0);
    worker.finish();
}

// A second receipt numbered R-0001 for another amount: asked first, in plain words naming
// the earlier one; No issues nothing, Yes goes on as usual.
TEST_F(LedgerWindowsTest, ASecondReceiptWithTheNumberOfAnotherAsksBeforeItIsIssued) {
    {
        // Kept in its own scope, so this store is closed before the window opens the same file.
        ledger::SqliteLedgerStore earlier(folder.path());
        ASSERT_TRUE(earlier.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(earlier
                        .append(ledgertest::sale(DocumentKind::Receipt, QStringLiteral("R-0001"),
                                                 QStringLiteral("喫茶ミモザ"), QStringLiteral("2026-03-05"),
                                                 {{QStringLiteral("10"), 3000, 300}}))
                        .ok());
    }
    app::MainWindow window(session, fileDialogs, printers);
    app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
    fillSlip(QStringLiteral("喫茶ミモザ"), QStringLiteral("5000"));
    // Same number as the earlier receipt. The amount differs (5,500 here against 3,300 there), so
    // the duplicate question is asked.
    session.slip().setText(SlipField::伝票番号, QStringLiteral("R-0001"));
    // 3,300 is the earlier receipt's 3,000 taxable plus 300 tax, as sale() adds them up. 発行記録 1 is
    // that entry's id.
    const QString question = QStringLiteral(
        "領収書の伝票番号「R-0001」は、2026年3月5日 に発行した領収書（伝票日付 2026-03-05、喫茶ミモザ、3,300 "
        "円、"
        "発行記録 1）ですでに使われています。\n"
        "今回の領収書は金額か発行先が違います（喫茶ミモザ、5,500 円）。同じ番号のまま発行しますか？");
    const QString saved =
        QDir(QFileInfo(folder.path()).absolutePath() + QStringLiteral("/..")).filePath("r.pdf");
    onNextModal([&](QWidget* preview) {
        auto* save = childNamed<QPushButton>(preview, QStringLiteral("PDF保存"));
        // Answered No: no save dialog is expected, and no file appears.
        prompter.expect(question, platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                        platform::MessageAnswer::No, QStringLiteral("発行履歴"));
        QTest::mouseClick(save, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(saved));

        // Answered Yes: the save goes on as usual, its dialog suggesting the untitled receipt's
        // name.
        prompter.expect(question, platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                        platform::MessageAnswer::Yes, QStringLiteral("発行履歴"));
        fileDialogs.expect(testsupport::ScriptedFileDialogs::Kind::Save,
                           {QStringLiteral("PDF保存"), QStringLiteral("PDF ファイル（*.pdf)|*.pdf"),
                            QStringLiteral("無題_領収書.pdf"), QStringLiteral("pdf"), 32774, true},
                           saved);
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(childNamed<QPushButton>(preview, QStringLiteral("Command2")), Qt::LeftButton);
    });
    testsupport::childNamed<QAction>(&window, QStringLiteral("領収書メニュー"))->trigger();
    commands.worker().finish();
    EXPECT_TRUE(QFileInfo::exists(saved));
    // The refused attempt left no entry. Only the earlier receipt and the one saved are listed.
    const std::vector<ledger::LedgerEntry> entries = recorded();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].slipNumber, QStringLiteral("R-0001"));
    EXPECT_EQ(entries[1].total, 5500);
}

// Three invoices, ids 1 to 3, of 5,500, 132,000 and 33,000. The window lists them newest first.
class LedgerWindowTest : public LedgerWindowsTest {
protected:
    void SetUp() override {
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        // All three share issue()'s default issue time. Only their slip dates differ.
        ledger::IssueRecord mimosa = issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500);
        slip::Slip slip;
        slip.setText(SlipField::発行先, QStringLiteral("喫茶ミモザ"));
        slip.setText(slip::数量(1), QStringLiteral("1"));
        slip.setText(slip::単価(1), QStringLiteral("5000"));
        // The first entry carries a real slip file, so that opening its slip loads 喫茶ミモザ with one
        // line at 5000.
        mimosa.slipFile = files::slipFileBytes(QStringLiteral("/w/mimosa.prf"), slip);
        ASSERT_TRUE(store.append(mimosa).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("山田工務店"), "2026-04-10", 132000)).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("株式会社ミモザ商事"), "2026-05-20", 33000)).ok());
    }
    // The texts shown in column n, top row first.
    QStringList column(int n) {
        QStringList texts;
        for (int row = 0; row < model()->rowCount(); ++row)
            texts << model()->index(row, n).data().toString();
        return texts;
    }
    QAbstractItemModel* model() { return window->table()->model(); }
    // Every test builds its window here, after SetUp has filled the ledger.
    void open() {
        window = std::make_unique<ledger::LedgerWindow>(browser);
        searched();
    }
    // The answers come back from the worker, and what they ask next after them (opening,
    // then searching, then counting what waits).
    void searched() {
        for (int round = 0; round < 4; ++round)
            worker.finish();
    }

    // Opened for recording in SetUp. It is declared before the worker and browser, and the window
    // comes after them, so members are destroyed in reverse order and the window goes first.
    ledger::SqliteLedgerStore store{folder.path()};
    ledger::LedgerWorker worker{{QString(), folder.path()}};
    ledger::LedgerBrowser browser{worker, false, session, fileDialogs, shell};
    std::unique_ptr<ledger::LedgerWindow> window;
};

// The summary's 170,500 is 5,500 + 132,000 + 33,000.
TEST_F(LedgerWindowTest, ConditionsApplyAsTypedAndTheCountAndTotalFollow) {
    open();
    EXPECT_EQ(column(5), QStringList({"株式会社ミモザ商事 御中", "山田工務店 御中", "喫茶ミモザ 御中"}));
    EXPECT_EQ(window->summary()->text(), QStringLiteral("3 件　合計 170,500 円（取消分を除く）"));

    // The party search matches anywhere in the name. This keeps the two names that contain ミモザ and
    // drops 山田工務店.
    window->box(QStringLiteral("発行先検索"))->insert(QStringLiteral("ミモザ"));
    searched();
    EXPECT_EQ(column(6), QStringList({"33,000", "5,500"}));
    // A lower bound typed with a thousands comma. Only 33,000 is at least 6,000.
    window->box(QStringLiteral("金額から"))->insert(QStringLiteral("6,000"));
    searched();
    EXPECT_EQ(column(6), QStringList({"33,000"}));
    EXPECT_EQ(window->summary()->text(), QStringLiteral("1 件　合計 33,000 円（取消分を除く）"));
    window->box(QStringLiteral("金額から"))->clear();
    // Month 13 cannot be read. The hint appears in the summary, and the two ミモザ rows still show,
    // so the bad bound does not narrow the list.
    window->box(QStringLiteral("伝票日付まで"))->insert(QStringLiteral("2026-13"));
    searched();
    EXPECT_TRUE(
        window->summary()->text().contains(QStringLiteral("日付は YYYY-MM-DD の形で入力してください")));
    EXPECT_EQ(column(6).size(), 2);
    // A screen reader reads what the line shows, the hint included, not a fixed name.
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(window->summary());
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text(QAccessible::Name), window->summary()->text());

    // Each column sorts; the amounts as numbers.
    window->box(QStringLiteral("発行先検索"))->clear();
    window->box(QStringLiteral("伝票日付まで"))->clear();
    // Sorted as text, "132,000" would come first. Sorted as numbers, the order is 5,500, 33,000,
    // 132,000.
    window->table()->sortByColumn(6, Qt::AscendingOrder);
    searched();
    EXPECT_EQ(column(6), QStringList({"5,500", "33,000", "132,000"}));
    // Names in the order of their characters' codes, as the ledger compares them.
    window->table()->sortByColumn(5, Qt::DescendingOrder);
    searched();
    EXPECT_EQ(column(5), QStringList({"株式会社ミモザ商事 御中", "山田工務店 御中", "喫茶ミモザ 御中"}));

    // Every box has a name a screen reader says.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPushButton*>(widget))
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
}

// A ledger whose chain is broken still opens, after a warning that names the first entry
// that no longer matches; a sound one opens without a word (the other tests).
TEST_F(LedgerWindowTest, ABrokenChainIsWarnedOfAndTheEntriesStillShow) {
    // Changes entry 2's link to the previous entry, so the chain breaks at 2.
    folder.tamper("UPDATE entries SET prev_hash = X'00' WHERE id = 2");
    prompter.expectNotice(
        QStringLiteral("発行履歴の記録 2 が、記録したときの内容と一致しません（変更されたか欠けています）。\n"
                       "確かめるには perido-ledger verify を実行してください。"),
        platform::MessageIcon::Warning, QStringLiteral("発行履歴"));
    open();
    // done() confirms that the expected warning was actually shown.
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(column(4).size(), 3);
}

TEST_F(LedgerWindowTest, ASearchThatCannotRunSaysWhyAndShowsNoCount) {
    open();
    ASSERT_EQ(column(5).size(), 3);
    // The worker's ledger becomes a folder: the search fails, which is no "0 件".
    worker.choose({QString(), folder.folder()});
    window->box(QStringLiteral("発行先検索"))->insert(QStringLiteral("ミモザ"));
    searched();
    EXPECT_EQ(model()->rowCount(), 0);
    const QString said = window->summary()->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("検索できませんでした。理由: "))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("件"))) << said.toStdString();
}

// The session already holds unsaved text, so opening a recorded slip first asks the usual save
// question.
TEST_F(LedgerWindowTest, OpensTheSlipAsAnUnsavedSlipAfterTheUsualQuestion) {
    session.slip().setText(SlipField::発行先, QStringLiteral("書きかけ"));
    open();
    // Only 喫茶ミモザ contains 喫茶, so row 0 is its entry.
    window->box(QStringLiteral("発行先検索"))->insert(QStringLiteral("喫茶"));
    searched();
    window->table()->selectRow(0);
    // Cancel: the slip being written stays as it was.
    prompter.expect(session.savePromptText(), platform::MessageIcon::Warning,
                    platform::MessageButtons::YesNoCancel, platform::MessageAnswer::Cancel);
    window->openSlip();
    searched();
    EXPECT_EQ(session.slip().text(SlipField::発行先), QStringLiteral("書きかけ"));

    // No: the recorded slip replaces it. It is untitled and marked changed, and does not take the
    // path stored in its bytes.
    prompter.expect(session.savePromptText(), platform::MessageIcon::Warning,
                    platform::MessageButtons::YesNoCancel, platform::MessageAnswer::No);
    window->openSlip();
    searched();
    EXPECT_EQ(session.slip().text(SlipField::発行先), QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(session.vars().currentFileName, slip::kUntitledName);
    EXPECT_TRUE(session.slip().isChanged());
}

// Newest first, so row 1 is entry 2.
TEST_F(LedgerWindowTest, AVoidedEntryStaysShownAsVoidedAndLeavesTheTotal) {
    open();
    window->table()->selectRow(1); // 山田工務店
    onNextModal([](QWidget* dialog) {
        // OK without a reason: the dialog stays, saying what is missing.
        QTest::keyClick(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        auto* missing = childNamed<QLabel>(dialog, QStringLiteral("取消の理由がありません"));
        ASSERT_NE(missing, nullptr);
        EXPECT_TRUE(missing->isVisible());
        EXPECT_EQ(missing->text(),
                  QStringLiteral("取消の理由を入力してください。理由は取消の記録に残ります。"));
        dialog->findChild<QLineEdit*>()->insert(QStringLiteral("宛名の誤り"));
        EXPECT_FALSE(missing->isVisible());
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    window->voidChosen();
    searched();
    // The reason in the cell, the entry's number beside it.
    EXPECT_EQ(column(7), QStringList({"", "取消（宛名の誤り）", ""}));
    EXPECT_EQ(column(0), QStringList({"3", "2", "1"}));
    // The voided 132,000 is left out: 5,500 + 33,000 = 38,500. The row itself stays listed.
    EXPECT_EQ(window->summary()->text(), QStringLiteral("3 件　合計 38,500 円（取消分を除く）"));
    // Read anew: the void went through the worker's own connection.
    ledger::SqliteLedgerStore again(folder.path());
    ASSERT_TRUE(again.open(ledger::LedgerStore::Access::Read));
    EXPECT_TRUE(ledgertest::holds(again.verify()));
}

// A void that waits on a ledger held by another program: the window keeps answering,
// says it is at work and lets no second command in; released, the void shows.
TEST_F(LedgerWindowTest, AVoidWaitingOnTheLedgerLeavesTheWindowAnsweringAndBusy) {
    open();
    window->table()->selectRow(1); // 山田工務店
    // An exclusive transaction held on the ledger file until release().
    ledgertest::LedgerLock lock(folder.path());
    onNextModal([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->insert(QStringLiteral("宛名の誤り"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QElapsedTimer clock;
    clock.start();
    window->voidChosen();
    // voidChosen must return at once rather than wait on the lock.
    EXPECT_LT(clock.elapsed(), 1000);
    // Runs the event loop in 50 ms slices. This keeps the window responsive while the worker waits
    // on the locked file.
    while (clock.elapsed() < 1400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(window->summary()->text(), QStringLiteral("取り消しています…"));
    auto* voidButton = childNamed<QPushButton>(window.get(), QStringLiteral("取消"));
    auto* csvButton = childNamed<QPushButton>(window.get(), QStringLiteral("CSV出力"));
    ASSERT_TRUE(voidButton && csvButton);
    // Both commands stay disabled while the void waits.
    EXPECT_FALSE(voidButton->isEnabled());
    EXPECT_FALSE(csvButton->isEnabled());
    EXPECT_EQ(column(7), QStringList({"", "", ""}));

    // Once the lock is released, the waiting void completes, and the rows and summary catch up.
    lock.release();
    searched();
    EXPECT_EQ(column(7), QStringList({"", "取消（宛名の誤り）", ""}));
    EXPECT_TRUE(voidButton->isEnabled());
    EXPECT_EQ(window->summary()->text(), QStringLiteral("3 件　合計 38,500 円（取消分を除く）"));
}

// The café's ledger (LedgerTestSupport.h): the figures as counted by hand there, and the
// same as perido-ledger summary prints for it.
TEST_F(LedgerWindowsTest, TheWindowShowsEachKindAnd売上PerRateCountingEachSaleOnce) {
    ledger::SqliteLedgerStore store(folder.path());
    ledgertest::recordCafeSales(store);
    ledger::LedgerWorker worker{{QString(), folder.path()}};
    ledger::LedgerBrowser browser{worker, false, session, fileDialogs, shell};
    ledger::LedgerWindow window(browser);
    // The same four rounds as searched(): opening, searching, then counting.
    for (int round = 0; round < 4; ++round)
        worker.finish();
    EXPECT_EQ(
        window.sales()->text(),
        QStringLiteral("請求書 3 件 42,180 円　納品書 1 件 16,700 円　見積書 1 件 22,000 円　領収書 1 件 "
                       "2,160 円　取消 1 件\n"
                       "売上 3 件 27,640 円　10%対象 17,000 円（消費税 1,700 円）　8%対象 8,000 円（消費税 "
                       "640 円）　対象外 300 円　（再発行 1 件は数えていません）"));
    // The rule is there to be read where the figure is.
    EXPECT_TRUE(window.sales()->toolTip().contains(QStringLiteral("同じ伝票の再発行として一度だけ")));

    // The figures follow the conditions: April alone is.
    window.box(QStringLiteral("伝票日付から"))->insert(QStringLiteral("2025-04-01"));
    worker.finish();
    EXPECT_EQ(
        window.sales()->text(),
        QStringLiteral("請求書 1 件 8,780 円　領収書 1 件 2,160 円\n"
                       "売上 2 件 10,940 円　10%対象 7,000 円（消費税 700 円）　8%対象 3,000 円（消費税 "
                       "240 円）　対象外 0 円"));
}

// The per-rate figures are hidden until the heading's menu shows them.
TEST_F(LedgerWindowTest, ThePerRateColumnsAreHiddenUntilTheHeadingsMenuShowsThem) {
    open();
    QStringList hidden;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (window->table()->isColumnHidden(c))
            hidden << model()->headerData(c, Qt::Horizontal).toString();
    // Of all the columns, only these six start hidden.
    EXPECT_EQ(hidden, QStringList({"8%対象額", "8%消費税", "10%対象額", "10%消費税", "対象外", "記録者"}));
    QMenu* menu = window->columnMenu();
    QAction* rate10 = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("10%対象額"))
            rate10 = action;
    ASSERT_NE(rate10, nullptr);
    EXPECT_FALSE(rate10->isChecked());
    rate10->trigger();
    EXPECT_FALSE(window->table()->isColumnHidden(10));
    // 山田工務店's 132,000 円 is 120,000 円 taxable at 10 %, as issue() splits it.
    EXPECT_EQ(column(10), QStringList({"30,000", "120,000", "5,000"}));
    // The test deletes each menu it gets from columnMenu().
    delete menu;

    // Who recorded each entry, and who voided it.
    {
        // Voids entry 2 through a second store, closed at the end of the scope. applyConditions
        // then reads the change.
        ledger::SqliteLedgerStore voiding(folder.path());
        ASSERT_TRUE(voiding.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(voiding.voidEntry(2, QStringLiteral("金額の誤り")).ok());
    }
    window->applyConditions();
    searched();
    menu = window->columnMenu();
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("記録者"))
            action->trigger();
    EXPECT_FALSE(window->table()->isColumnHidden(13));
    const QString login = ledgertest::loginFromId();
    // Every entry was recorded under this login, and entry 2 was also voided under it, so the
    // voider is shown in parentheses.
    EXPECT_EQ(column(13), QStringList({login, QStringLiteral("%1（取消: %1）").arg(login), login}));
    delete menu;
}

TEST_F(LedgerWindowTest, OpensThePdfFromAPrivateCopyInTheDesktopsViewer) {
    // Sets the cache location under the temporary folder before the window opens. The copy's path
    // comes from viewFolder().
    qputenv("XDG_CACHE_HOME", QFileInfo(folder.folder()).absolutePath().toUtf8());
    open();
    // Newest first, so row 2 is entry 1. Its copy is named from the id padded to six digits and
    // the kind.
    window->table()->selectRow(2); // the oldest
    const QString copy = ledger::LedgerBrowser::viewFolder() + QStringLiteral("/000001_請求書.pdf");
    shell.expect(copy, QString(), platform::shellresult::kStarted);
    window->openPdf();
    searched();
    // Where the copy is stays said in the window, as the viewer may fail where nobody sees.
    EXPECT_FALSE(window->openedPdf()->isHidden());
    EXPECT_EQ(
        window->openedPdf()->text(),
        QStringLiteral("PDF をビューアーで開きます: %1（表示されないときは、このファイルを開いてください）")
            .arg(copy));
    // The viewer fails after it started: said, with where the copy is, the window closed or not.
    window.reset();
    prompter.expectNotice(QStringLiteral("PDF を表示できませんでした。\nファイル: %1\n理由: "
                                         "表示するプログラムが終了コード 1 で終了しました。")
                              .arg(copy),
                          platform::MessageIcon::Error, QStringLiteral("発行履歴"));
    shell.end(platform::Failure{QStringLiteral("表示するプログラムが終了コード 1 で終了しました。")});
    EXPECT_TRUE(prompter.done());
    // A new window, to try again with no viewer.
    open();
    window->table()->selectRow(2);

    // No viewer at all: said at once, with where the copy is.
    shell.expect(copy, QString(), platform::shellresult::kNoAssociation);
    prompter.expectNotice(QStringLiteral("PDF を表示するプログラムが見つかりません。\nファイル: ") + copy,
                          platform::MessageIcon::Error, QStringLiteral("発行履歴"));
    window->openPdf();
    searched();
    // Nothing opened, so the label saying where the copy is stays hidden.
    EXPECT_TRUE(window->openedPdf()->isHidden());
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The copy holds the bytes issue() stored for the 5,500 invoice.
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4 5500 %%EOF"));
    // No group or other read bits are set on the copy.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(LedgerWindowsTest, TheCounterpartyBoxOffersTheLedgersNamesAndTheHonorificFollows) {
    {
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        ledger::IssueRecord old = issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500);
        old.honorific = QStringLiteral("様");
        ASSERT_TRUE(store.append(old).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("株式会社ミモザ商事"), "2026-04-10", 33000)).ok());
    }
    app::MainWindow window(session, fileDialogs, printers);
    app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
    // Loads the names on the worker first. Without finish, the completer would have nothing to
    // offer when the text is typed.
    commands.refreshCounterparties();
    commands.worker().finish();
    QCompleter* completer = commands.completer();
    testsupport::typeText(window.field(SlipField::発行先), QStringLiteral("ミモザ"));
    // 株式会社ミモザ商事 was appended later, so it comes first.
    EXPECT_EQ(offered(completer), QStringList({"株式会社ミモザ商事", "喫茶ミモザ"})); // the most recent first

    // Choosing 喫茶ミモザ also brings its recorded 様, into both the slip and its field.
    emit completer->activated(completer->completionModel()->index(1, 0));
    EXPECT_EQ(session.slip().text(SlipField::発行先), QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(session.slip().text(SlipField::敬称), QStringLiteral("様"));
    EXPECT_EQ(window.field(SlipField::敬称)->text(), QStringLiteral("様"));
}

// Customers come before the ledger's other names, each name once; a customer chosen
// under today's rules gives a slip without a due date the one its terms set, and never
// replaces a due date the slip has or one under the program's own rules.
TEST_F(LedgerWindowsTest, TheCounterpartyBoxOffersCustomersFirstAndACustomerSetsTheDueDate) {
    {
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500)).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("ミモザ書房"), "2026-04-10", 33000)).ok());
        // Builds the customer list over the store's rows while the store is open for recording.
        ledger::CustomerList customers(store.rows(), QStringLiteral("hanako"));
        ledger::Customer mimosa{QStringLiteral("喫茶ミモザ"), QStringLiteral("様")};
        mimosa.terms = ledger::PaymentTerms::inMonth(1, 0); // 翌月末
        ASSERT_TRUE(customers.add(mimosa).ok());
    }
    // The slip is dated 2026-11-20, so 翌月末 gives 2026-12-31. A due date already set is kept. Under
    // Seed rules, none is set.
    const struct {
        slip::TaxRules rules;
        QDate dueBefore;
        QDate dueAfter;
    } cases[] = {
        {slip::TaxRules::Current, {}, QDate(2026, 12, 31)},
        {slip::TaxRules::Current, QDate(2026, 12, 10), QDate(2026, 12, 10)},
        {slip::TaxRules::Seed, {}, {}},
    };
    for (const auto& c : cases) {
        // The Seed case's label is empty, because it has no date to print.
        SCOPED_TRACE(c.dueAfter.toString().toStdString());
        // A fresh session for each case, shadowing the fixture's, so each case starts with its own
        // rules and due date.
        slip::SlipSession session{prompter, settings};
        session.setTaxRules(c.rules);
        app::MainWindow window(session, fileDialogs, printers);
        app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
        session.slip().setText(SlipField::年, QStringLiteral("2026"));
        session.slip().setText(SlipField::月, QStringLiteral("11"));
        session.slip().setText(SlipField::日, QStringLiteral("20"));
        session.slip().setDueDate(c.dueBefore);
        commands.refreshCounterparties();
        commands.worker().finish();
        testsupport::typeText(window.field(SlipField::発行先), QStringLiteral("ミモザ"));
        QCompleter* completer = commands.completer();
        // 喫茶ミモザ is a customer, so it comes first even though ミモザ書房 was recorded later. Each name
        // is offered only once.
        ASSERT_EQ(offered(completer), QStringList({"喫茶ミモザ", "ミモザ書房"}));
        emit completer->activated(completer->completionModel()->index(0, 0));
        EXPECT_EQ(session.slip().text(SlipField::発行先), QStringLiteral("喫茶ミモザ"));
        EXPECT_EQ(session.slip().text(SlipField::敬称), QStringLiteral("様"));
        EXPECT_EQ(session.slip().dueDate(), c.dueAfter);
    }
}

} // namespace
