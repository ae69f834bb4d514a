// Items and customers in the desktop program: a line's 名称 offers the items as it is
// typed, and Tools → 品目 and Tools → 取引先 keep them.
#include "app/windows/ItemNameCompleter.h"
#include "app/windows/LedgerCommands.h"
#include "app/windows/LineTaxBox.h"
#include "app/windows/MainWindow.h"
#include "app/windows/SlipFieldTable.h"
#include "ledger/CustomerList.h"
#include "ledger/ItemCatalogue.h"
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

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using slip::LineTax;
using slip::SlipField;
using testsupport::childNamed;

namespace {

// Fixture for the item and customer window tests. Each test gets a fresh ledger folder that
// already holds three catalogue items. The prompter, printer service, file dialogs and shell are
// scripted, and `session` is built on the prompter and in-memory settings.
class ListWindowsTest : public ::testing::Test {
protected:
    // Opens the store for recording and adds three items. Only 食パン（ハーフ） is then marked as used, so
    // it starts with one use while the other two start at zero. The first test's expected order
    // depends on that difference.
    void SetUp() override {
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        ledger::ItemCatalogue items(store.rows(), QStringLiteral("hanako"));
        ASSERT_TRUE(items.add({QStringLiteral("食パン"), QStringLiteral("420"), LineTax::Reduced}).ok());
        const platform::Result<qint64> half =
            items.add({QStringLiteral("食パン（ハーフ）"), QStringLiteral("220"), LineTax::Reduced});
        ASSERT_TRUE(half.ok());
        // `used()` takes the id returned by `add()`, so the count goes onto the row just added and
        // not onto a row found by name.
        ASSERT_TRUE(items.used(*half).ok());
        ASSERT_TRUE(items.add({QStringLiteral("ギフト箱"), QStringLiteral("330"), LineTax::Standard}).ok());
    }
    // Reads the catalogue through a second, read-only store. What it returns is what reached the
    // file, not what a window holds. Call it only after the worker's queued writes have been
    // finished.
    std::vector<ledger::StoredItem> stored() {
        ledger::SqliteLedgerStore store(folder.path());
        EXPECT_TRUE(store.open(ledger::LedgerStore::Access::Read).ok());
        return ledgertest::valueOf(ledger::ItemCatalogue(store.rows(), {}).list());
    }

    ledgertest::LedgerFolder folder;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    testsupport::ScriptedShell shell;
    // `session` takes references to `prompter` and `settings`, so it must stay declared after
    // them. Members are constructed in declaration order.
    slip::SlipSession session{prompter, settings};
};

TEST_F(ListWindowsTest, TypingInALinesNameOffersTheItemsAndChoosingOneFillsTheLineAndCountsAUse) {
    session.setTaxRules(slip::TaxRules::Current);
    app::MainWindow window(session, fileDialogs, printers);
    app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* name = window.field(slip::名称(2));
    name->setFocus();
    // Focusing the field queues the read on the worker, and `finish()` lets it complete. Only then
    // are the offers built from the stored items when the text is typed.
    commands.worker().finish(); // the list read at the focus

    // 食 is held by both bread items but not by ギフト箱. So two offers are expected, and the one with
    // a use comes first.
    testsupport::typeText(name, QStringLiteral("食"));
    QCompleter* completer = commands.itemNames().completer(2);
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        offered << completer->completionModel()->index(row, 0).data().toString();
    // The most used first.
    EXPECT_EQ(offered, QStringList({"食パン（ハーフ）　220円　軽減", "食パン　420円　軽減"}));
    EXPECT_TRUE(completer->popup()->isVisible());

    // Emitting `activated` for row 1 picks the second offer, 食パン, just as choosing it in the popup
    // would.
    emit completer->activated(completer->completionModel()->index(1, 0));
    EXPECT_EQ(name->text(), QStringLiteral("食パン"));
    EXPECT_EQ(window.field(slip::単価(2))->text(), QStringLiteral("420"));
    EXPECT_EQ(session.slip().lineTax(2), LineTax::Reduced);
    EXPECT_EQ(window.table().check(2)->tax(), LineTax::Reduced);
    // The short wait lets the queued focus change run. Focus is then expected on the 数量 field of
    // the same line.
    QTest::qWait(10);
    EXPECT_TRUE(window.field(slip::数量(2))->hasFocus());
    // The use count is written through the worker. Finishing it here is needed before `stored()`
    // reads the file.
    commands.worker().finish();
    // Both bread items now have one use each: the half from SetUp and the full loaf from this
    // pick. ギフト箱 stays at zero.
    for (const ledger::StoredItem& item : stored())
        EXPECT_EQ(item.item.uses, item.item.name == QStringLiteral("ギフト箱") ? 0 : 1)
            << item.item.name.toStdString();

    // Nothing is offered for what no item holds.
    testsupport::typeText(window.field(slip::名称(3)), QStringLiteral("ケーキ"));
    EXPECT_EQ(commands.itemNames().completer(3)->completionModel()->rowCount(), 0);
    EXPECT_FALSE(commands.itemNames().completer(3)->popup()->isVisible());
}

TEST_F(ListWindowsTest, TheItemsWindowAddsChangesAndRetiresAndTheNamesOfferWhatItKept) {
    app::MainWindow window(session, fileDialogs, printers);
    app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
    // A change is answered, then the list read again: both go through the worker.
    const auto settle = [&] {
        commands.worker().finish();
        commands.worker().finish();
    };
    // Runs inside the modal 品目 dialog. Each step that writes waits on `settle()` before checking
    // the table, because the table is refilled by the worker.
    const auto drive = [&](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("品目"));
        settle();
        auto* list = childNamed<QTableWidget>(dialog, QStringLiteral("品目一覧"));
        // The three items from SetUp.
        ASSERT_EQ(list->rowCount(), 3);
        childNamed<QLineEdit>(dialog, QStringLiteral("品目の名称"))->setText(QStringLiteral("クロワッサン"));
        childNamed<QLineEdit>(dialog, QStringLiteral("品目の単価"))->setText(QStringLiteral("250"));
        // Index 1 of the tax combo gives the reduced class, as the stored list below shows for
        // クロワッサン.
        childNamed<QComboBox>(dialog, QStringLiteral("品目の税区分"))->setCurrentIndex(1);
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("品目追加")), Qt::LeftButton);
        settle();
        // The added item appears as a fourth row once the answer and the new read have both run.
        ASSERT_EQ(list->rowCount(), 4);

        // ギフト箱 sorts first: selected, its price changed, then retired.
        list->selectRow(0);
        EXPECT_EQ(childNamed<QLineEdit>(dialog, QStringLiteral("品目の名称"))->text(),
                  QStringLiteral("ギフト箱"));
        childNamed<QLineEdit>(dialog, QStringLiteral("品目の単価"))->setText(QStringLiteral("350"));
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("品目変更")), Qt::LeftButton);
        settle();
        // Column 1 of the list shows the unit price, now the changed 350.
        EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("350"));
        // Scripts the retire confirmation: exact text, question icon, yes/no buttons and title 品目.
        // It is answered Yes, so the retirement goes ahead.
        prompter.expect(
            QStringLiteral("品目「ギフト箱」を廃止しますか？\n廃止した品目は候補に出なくなります。"
                           "発行済みの書類はそのままです。"),
            platform::MessageIcon::Question, platform::MessageButtons::YesNo, platform::MessageAnswer::Yes,
            QStringLiteral("品目"));
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("品目廃止")), Qt::LeftButton);
        settle();
        // The retired item leaves the list, so it drops back from four rows to three.
        EXPECT_EQ(list->rowCount(), 3);
    };
    // Registered before the action is triggered. Code after `trigger()` resumes only once the
    // modal dialog is closed, so the dialog must be driven from this callback.
    testsupport::onNextModal([&](QWidget* dialog) {
        drive(dialog);
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("閉じる")), Qt::LeftButton);
    });
    childNamed<QAction>(&window, QStringLiteral("品目メニュー"))->trigger();

    // Each stored item is rendered as name, price and tax code. ギフト箱 no longer appears, and クロワッサン
    // was kept with the reduced class.
    QStringList names;
    for (const ledger::StoredItem& item : stored())
        names << item.item.name + QLatin1Char(' ') + item.item.unitPrice + QLatin1Char(' ') +
                     ledger::itemTaxCode(item.item.tax);
    EXPECT_EQ(names, QStringList(
                         {"クロワッサン 250 reduced", "食パン 420 reduced", "食パン（ハーフ） 220 reduced"}));

    // The offers follow what the window kept.
    QLineEdit* name = window.field(slip::名称(1));
    // The window is not shown in this test, so a FocusIn event is sent directly. That event starts
    // the list read that `finish()` then completes.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(name, &focus);
    commands.worker().finish();
    testsupport::typeText(name, QStringLiteral("ク"));
    // Only クロワッサン holds ク, so there is exactly one offer.
    EXPECT_EQ(commands.itemNames().completer(1)->completionModel()->rowCount(), 1);
}

// A counterparty of the ledger made a customer in Tools → 取引先: its name and honorific
// fill the form, the terms are typed, and 発行先 then offers it as a customer.
TEST_F(ListWindowsTest, TheCustomersWindowMakesACustomerOfACounterparty) {
    {
        // Writes one issue record from its own store in an inner scope. That store is gone before
        // the window and its commands open the ledger.
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(store.append(ledgertest::issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500)).ok());
    }
    app::MainWindow window(session, fileDialogs, printers);
    app::LedgerCommands commands(window, session, fileDialogs, shell, folder.path());
    const auto settle = [&] {
        commands.worker().finish();
        commands.worker().finish();
    };
    const auto drive = [&](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("取引先"));
        settle();
        // Parties taken from the issue history. The one recorded above is the only entry.
        auto* parties = childNamed<QComboBox>(dialog, QStringLiteral("発行履歴の発行先"));
        ASSERT_EQ(parties->count(), 1);
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("発行先から取引先へ")),
                          Qt::LeftButton);
        // The copy fills the name and honorific from the selected party. The payment terms are
        // left to be typed.
        EXPECT_EQ(childNamed<QLineEdit>(dialog, QStringLiteral("取引先の名称"))->text(),
                  QStringLiteral("喫茶ミモザ"));
        EXPECT_EQ(childNamed<QLineEdit>(dialog, QStringLiteral("取引先の敬称"))->text(),
                  QStringLiteral("御中"));
        childNamed<QLineEdit>(dialog, QStringLiteral("取引先の支払条件"))->setText(QStringLiteral("30日後"));
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("取引先追加")), Qt::LeftButton);
        settle();
        EXPECT_EQ(childNamed<QTableWidget>(dialog, QStringLiteral("取引先一覧"))->rowCount(), 1);
        // Once the party has been made a customer, it is no longer offered in the issue-history
        // list.
        EXPECT_EQ(parties->count(), 0);
    };
    testsupport::onNextModal([&](QWidget* dialog) {
        drive(dialog);
        QTest::mouseClick(childNamed<QPushButton>(dialog, QStringLiteral("閉じる")), Qt::LeftButton);
    });
    childNamed<QAction>(&window, QStringLiteral("取引先メニュー"))->trigger();

    // Read after the dialog has closed, so the customer must already be in the file.
    ledger::SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Read).ok());
    const std::vector<ledger::StoredCustomer> customers =
        ledgertest::valueOf(ledger::CustomerList(store.rows(), {}).list());
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].customer.name, QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(customers[0].customer.terms.text(), QStringLiteral("30日後"));
}

} // namespace
