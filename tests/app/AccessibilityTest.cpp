// The main window and its dialogs as a screen reader and the keyboard meet them.
#include "app/windows/DialogCommands.h"
#include "app/windows/KeyStatusBar.h"
#include "app/windows/MainWindow.h"
#include "files/windows/DataConvertDialog.h"
#include "slip/SlipSession.h"
#include "tests/support/AccessibleBoxes.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NextModal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ScriptedShell.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace app;
using namespace slip;
using testsupport::childNamed;
using testsupport::spokenName;

namespace {

struct ShowCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Show;
        return false;
    }
};

class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() {
        EXPECT_TRUE(session.load(QString()));
        window.show();
    }

    QString nameOf(const QString& objectName) { return spokenName(childNamed<QWidget>(&window, objectName)); }

    // The window the command opens, handed to steps and closed afterwards.
    void withDialog(const std::function<void()>& command, const std::function<void(QWidget*)>& steps) {
        bool seen = false;
        testsupport::onNextModal([&](QWidget* modal) {
            seen = true;
            steps(modal);
            modal->close();
        });
        command();
        EXPECT_TRUE(seen);
    }

    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    testsupport::ScriptedShell shell;
    SlipSession session{prompter, settings};
    MainWindow window{session, fileDialogs, printers};
    DialogCommands* commands = new DialogCommands(window, session, fileDialogs, shell, "/opt/perido");
};

} // namespace

TEST_F(AccessibilityTest, EveryBoxOfTheMainWindowHasItsOwnName) {
    // 65 boxes: 14 fields of the slip, 40 in the item lines, 10 marks and tax1.
    EXPECT_EQ(testsupport::expectNamedBoxes(&window), 65);
    const struct {
        const char* objectName;
        const char* spoken;
    } names[] = {
        {"年", "作成日 年"},          {"月", "作成日 月"},
        {"日", "作成日 日"},          {"書類種別", "書類種別"},
        {"発行先", "発行先"},         {"コメント", "コメント"},
        {"名称3", "商品名等 3行目"},  {"数量3", "数量 3行目"},
        {"単価3", "単価 3行目"},      {"合計3", "合計 3行目"},
        {"Check3", "対象外 3行目"},   {"Check10", "対象外 10行目"},
        {"税率", "課税率"},           {"小計", "小計"},
        {"消費税", "消費税"},         {"印紙額", "収入印紙額"},
        {"税込合計金額", "合計金額"}, {"tax1", "総額(内税)表示"},
    };
    for (const auto& [objectName, spoken] : names)
        EXPECT_EQ(nameOf(QString::fromUtf8(objectName)), QString::fromUtf8(spoken)) << objectName;
    // A caption beside one box belongs to it: its label points there.
    bool linked = false;
    for (QLabel* label : window.findChildren<QLabel*>())
        linked |= label->text() == "発行先" && label->buddy() == window.field(SlipField::発行先);
    EXPECT_TRUE(linked);
}

TEST_F(AccessibilityTest, ResultBoxesAreReadOnlyAndReadTheirValue) {
    session.slip().setText(数量(1), "3");
    session.slip().setText(単価(1), "1200");
    window.計算開始処理();
    for (const QString name : {"小計", "消費税", "税込合計金額", "印紙額", "合計1"}) {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(childNamed<QWidget>(&window, name));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->state().readOnly) << name.toStdString();
        EXPECT_EQ(box->text(QAccessible::Value), window.findChild<QLineEdit*>(name)->text());
        EXPECT_TRUE(box->text(QAccessible::Description).contains("読み取り専用")) << name.toStdString();
    }
    EXPECT_EQ(window.findChild<QLineEdit*>("合計1")->text(), "3,600");
}

// The result is a notification that appears in the status bar: what a screen reader
// speaks wherever the focus is. Each command the user ran says it once.
TEST_F(AccessibilityTest, TheResultOfAComputationIsAnnouncedInTheStatusBar) {
    session.slip().setText(数量(1), "3");
    session.slip().setText(単価(1), "1200");
    auto* bar = static_cast<KeyStatusBar*>(window.statusBar());
    auto* note = childNamed<QLabel>(bar, "お知らせ");
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(note);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Notification);
    // Each appearance is the event the bridge sends (QAccessible::ObjectShow).
    ShowCounter shown;
    note->installEventFilter(&shown);

    // Save and Open compute too, but the user did not ask to see a result there.
    session.計算開始処理();
    EXPECT_EQ(bar->note(), "");
    EXPECT_EQ(shown.count, 0);

    auto* price = window.field(単価(1));
    price->setFocus();
    childNamed<QPushButton>(&window, "計算開始")->click();
    const QString said = "計算結果　合計金額 3,600円、消費税 171円";
    EXPECT_EQ(bar->note(), said);
    EXPECT_EQ(spoken->text(QAccessible::Name), said);
    EXPECT_EQ(shown.count, 1);
    // Said whole: the lock-key panels make room while it shows.
    QApplication::processEvents();
    EXPECT_GE(note->width(), note->sizeHint().width());
    EXPECT_EQ(QApplication::focusWidget(), price);

    // Clicking 総額(内税)表示 computes again, and says the new result once more.
    QTest::mouseClick(childNamed<QCheckBox>(&window, "tax1"), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bar->note(), "計算結果　合計金額 3,780円、消費税 180円");
    EXPECT_EQ(shown.count, 2);
}

// Ctrl+T in a line's boxes sets that line's mark without leaving the box. The mark reads
// its state as a screen reader asks for it: its name, checked for 対象外 alone, mixed for
// the reduced rate alone; and the change is said in the status bar.
TEST_F(AccessibilityTest, CtrlTSetsTheLinesMarkWhichReadsItsState) {
    auto* bar = static_cast<KeyStatusBar*>(window.statusBar());
    // The key is the focused box's: the window must have the keyboard.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QAccessibleInterface* mark =
        QAccessible::queryAccessibleInterface(childNamed<QWidget>(&window, "Check2"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->role(), QAccessible::CheckBox);

    // Under the program's own rules: two states, from 数量 as from any box of the line.
    auto* quantity = window.field(数量(2));
    quantity->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), quantity);
    QTest::keyClick(quantity, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(session.slip().lineTax(2), LineTax::NonTaxable);
    EXPECT_EQ(mark->text(QAccessible::Name), "対象外 2行目");
    EXPECT_TRUE(mark->state().checked);
    EXPECT_EQ(bar->note(), "2行目は消費税の対象外です");
    QTest::keyClick(quantity, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(session.slip().lineTax(2), LineTax::Standard);
    EXPECT_EQ(bar->note(), "2行目は課税の対象です");

    prompter.expect("現行の税制で作成します。開いている伝票の税率を10%にしますか？",
                    platform::MessageIcon::Question, platform::MessageButtons::YesNo,
                    platform::MessageAnswer::No);
    window.chooseCurrentRules(true);
    const struct {
        LineTax tax;
        const char* name;
        bool checked;
        bool mixed;
        const char* said;
    } turns[] = {
        {LineTax::Reduced, "税区分 2行目 軽減税率", false, true, "2行目は軽減税率（8%）です"},
        {LineTax::NonTaxable, "税区分 2行目 対象外", true, false, "2行目は消費税の対象外です"},
        {LineTax::Standard, "税区分 2行目 標準税率", false, false, "2行目は標準税率です"},
    };
    for (QLineEdit* box : {window.field(名称(2)), window.field(単価(2))}) {
        box->setFocus();
        for (const auto& turn : turns) {
            QTest::keyClick(box, Qt::Key_T, Qt::ControlModifier);
            EXPECT_EQ(session.slip().lineTax(2), turn.tax) << turn.name;
            EXPECT_EQ(mark->text(QAccessible::Name), QString::fromUtf8(turn.name));
            EXPECT_EQ(mark->state().checked, turn.checked) << turn.name;
            EXPECT_EQ(mark->state().checkStateMixed, turn.mixed) << turn.name;
            EXPECT_EQ(bar->note(), QString::fromUtf8(turn.said));
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
    // Another line's mark is left alone, and the key is shown where the column is named.
    EXPECT_EQ(session.slip().lineTax(3), LineTax::Standard);
    bool told = false;
    for (QLabel* label : window.findChildren<QLabel*>())
        told |= label->text() == "税区分" && label->toolTip().contains("Ctrl+T");
    EXPECT_TRUE(told);
}

TEST_F(AccessibilityTest, EnterOnAFocusedButtonPressesIt) {
    // 備考欄の編集 and 発行者情報確認/変更 open their windows; 計算開始 computes.
    for (const QString button : {"Command2", "Command1"}) {
        auto* target = childNamed<QPushButton>(&window, button);
        target->setFocus();
        withDialog([&] { QTest::keyClick(target, Qt::Key_Return); },
                   [&](QWidget* dialog) {
                       EXPECT_GT(testsupport::expectNamedBoxes(dialog), 0)
                           << dialog->objectName().toStdString();
                   });
    }
    session.slip().setText(数量(1), "2");
    session.slip().setText(単価(1), "500");
    auto* compute = childNamed<QPushButton>(&window, "計算開始");
    compute->setFocus();
    QTest::keyClick(compute, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window.field(SlipField::税込合計金額)->text(), "1,000");
}

TEST_F(AccessibilityTest, TheDialogsNameTheirBoxes) {
    withDialog(
        [&] { childNamed<QPushButton>(&window, "Command1")->click(); },
        [](QWidget* issuer) {
            EXPECT_EQ(testsupport::expectNamedBoxes(issuer), 5);
            const QStringList expected = {"会社名/担当部署", "所在地", "所在地 2行目", "担当者", "登録番号"};
            for (int i = 0; i < expected.size(); ++i)
                EXPECT_EQ(spokenName(childNamed<QWidget>(issuer, QStringLiteral("Text%1").arg(i + 1))),
                          expected[i]);
        });
    withDialog([&] { childNamed<QPushButton>(&window, "Command2")->click(); },
               [](QWidget* remarks) {
                   EXPECT_EQ(testsupport::expectNamedBoxes(remarks), 2);
                   EXPECT_EQ(spokenName(childNamed<QWidget>(remarks, "備考1")), "備考 Line1");
                   EXPECT_EQ(spokenName(childNamed<QWidget>(remarks, "備考2")), "備考 Line2");
               });
    files::DataConvertDialog convert(prompter, fileDialogs);
    EXPECT_EQ(testsupport::expectNamedBoxes(&convert), 3);
    EXPECT_EQ(spokenName(childNamed<QWidget>(&convert, "Text1")), "変換元ファイル(F)");
}

// In a dialog whose default button answers Enter in a text box, it still does; Enter
// on another focused button presses that one instead of the default.
TEST_F(AccessibilityTest, EnterInARemarksBoxStillPressesOk) {
    session.slip().setText(SlipField::備考1, "前");
    withDialog([&] { childNamed<QPushButton>(&window, "Command2")->click(); },
               [](QWidget* remarks) {
                   auto* line = childNamed<QLineEdit>(remarks, "備考1");
                   line->setFocus();
                   line->setText("後");
                   QTest::keyClick(line, Qt::Key_Return);
                   EXPECT_FALSE(remarks->isVisible());
               });
    EXPECT_EQ(session.slip().text(SlipField::備考1), "後");
    session.slip().setText(SlipField::備考1, "前");
    withDialog([&] { childNamed<QPushButton>(&window, "Command2")->click(); },
               [](QWidget* remarks) {
                   childNamed<QLineEdit>(remarks, "備考1")->setText("後");
                   auto* cancel = childNamed<QPushButton>(remarks, "Command2");
                   cancel->setFocus();
                   QTest::keyClick(cancel, Qt::Key_Return);
                   EXPECT_FALSE(remarks->isVisible());
               });
    EXPECT_EQ(session.slip().text(SlipField::備考1), "前");
}
