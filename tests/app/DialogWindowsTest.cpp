/*
 * Drives the modal dialogs the main window opens (remarks, issuer information, about, payment
 * details) and the help commands, checking their layout, what their boxes accept, and what reaches
 * the slip, the stored settings and the shell. withModal is the path every dialog test takes: it
 * hooks the next modal window, runs the command, runs the steps on that dialog and closes it if
 * the steps left it open. Each test gets a fresh fixture whose settings already hold kStored and
 * whose session holds a newly loaded empty slip. Prompter and shell expectations are queued before
 * the click that should consume them.
 */
#include "app/windows/DialogCommands.h"
#include "app/windows/MainWindow.h"
#include "slip/BankAccount.h"
#include "slip/IssuerInfo.h"
#include "slip/SlipSession.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NextModal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/ScriptedShell.h"
#include "tests/support/TypeText.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

using namespace app;
using namespace slip;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::childNamed;

namespace {

// Issuer block the fixture stores in settings; IssuerRegistrationNumber compares the store against
// it again to show that a refused number wrote nothing.
const IssuerInfo kStored{"ペリド商店", "東京都千代田区1-1", "TEL 03-0000-0000", "山田"};

// Runs steps on the modal window the command opens; the command returns once it closed.
void withModal(const std::function<void()>& command, const std::function<void(QDialog*)>& steps) {
    // seen shows the command opened a modal window at all, since the steps run only inside the
    // hook.
    bool seen = false;
    testsupport::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        steps(dialog);
        // A dialog still open after the steps would keep the command blocked in its modal loop, so
        // the failure is recorded and the dialog rejected.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "dialog left open: " << dialog->objectName().toStdString();
            dialog->reject();
        }
    });
    // The hook is set before the command runs, because a modal command returns only once its
    // dialog has closed.
    command();
    EXPECT_TRUE(seen);
}

// Walks the focus chain from first and keeps the names of widgets that Tab can reach; asking for
// one more name than the dialog has stops brings the first name back, which shows the chain wraps.
// first counts only if it takes Tab focus itself.
QStringList tabOrder(QWidget* first, int count) {
    QStringList names;
    for (QWidget* w = first; names.size() < count; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
    return names;
}

class DialogWindowsTest : public ::testing::Test {
protected:
    // Every test starts with kStored in settings and a new slip loaded from an empty path, before
    // any dialog reads either.
    DialogWindowsTest() {
        EXPECT_TRUE(storeIssuer(settings, kStored).ok);
        EXPECT_TRUE(session.load(QString()));
    }

    void click(const QString& button) { childNamed<QPushButton>(&window, button)->click(); }
    void trigger(const QString& action) { testsupport::childNamed<QAction>(&window, action)->trigger(); }

    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    testsupport::ScriptedShell shell;
    // Declared after settings and the scripted members because it is built from references to
    // them, and members are built in declaration order; window follows session for the same
    // reason.
    SlipSession session{prompter, settings};
    MainWindow window{session, fileDialogs, printers};
    // Takes the application folder and the web, mail and form addresses that the help commands and
    // the about dialog's links are expected to open.
    DialogCommands* commands = new DialogCommands(window, session, fileDialogs, shell, "/opt/perido",
                                                  {"https://www.example.com/perido/", "perido@example.com",
                                                   "https://www.example.com/perido/mail.html"});
};

} // namespace

// The dialogs' boxes hold what a slip file can hold, as the main window's fields
// do, and name a refused character beside the box.
TEST_F(DialogWindowsTest, DialogBoxesNameARefusedCharacter) {
    const struct {
        const char* opener;
        const char* box;
    } cases[] = {{"Command2", "備考1"}, {"Command2", "備考2"}, {"Command1", "Text1"}, {"Command1", "Text4"}};
    // Pairs are opener button on the main window and box name in the dialog it opens: Command2
    // opens remarks, Command1 the issuer information.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        withModal([&] { click(c.opener); },
                  [&](QDialog* d) {
                      auto* box = childNamed<QLineEdit>(d, c.box);
                      box->clear();
                      // The tip is hidden first, so isVisible below can only be true because of
                      // this refusal.
                      QToolTip::hideText();
                      // 吉 fits the code page and is kept; 𠮷 does not, so it is dropped whole and
                      // the box holds only 吉.
                      testsupport::typeText(box, "吉𠮷");
                      EXPECT_EQ(box->text(), "吉");
                      EXPECT_TRUE(QToolTip::isVisible());
                      EXPECT_EQ(QToolTip::text(), "「𠮷」(U+20BB7)は伝票に保存できないため入力できません");
                      QToolTip::hideText();
                      d->reject();
                  });
    }
}

TEST_F(DialogWindowsTest, RemarksDialogAsLaidOut) {
    withModal([&] { click("Command2"); },
              [](QDialog* d) {
                  EXPECT_EQ(d->objectName(), "備考");
                  EXPECT_EQ(d->windowTitle(), "備考欄の編集");
                  EXPECT_EQ(d->size(), QSize(541, 200));
                  // Equal minimum and maximum sizes make the dialog fixed-size.
                  EXPECT_EQ(d->minimumSize(), d->maximumSize());
                  EXPECT_FALSE(d->windowFlags() &
                               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
                  EXPECT_EQ(childNamed<QLineEdit>(d, "備考1")->geometry(), QRect(64, 80, 441, 18));
                  EXPECT_EQ(childNamed<QLineEdit>(d, "備考2")->geometry(), QRect(64, 112, 441, 18));
                  EXPECT_EQ(childNamed<QPushButton>(d, "Command1")->geometry(), QRect(136, 152, 97, 25));
                  EXPECT_EQ(childNamed<QPushButton>(d, "Command1")->text(), "O K (&O)");
                  EXPECT_EQ(childNamed<QPushButton>(d, "Command2")->text(), "Cancel (&C)");
                  EXPECT_EQ(childNamed<QLabel>(d, "Label2")->text(),
                            "伝票の備考欄（伝票下部にあります）に記述する文を入"
                            "力してＯＫを押して下さい。２行まで入力できます。");
                  EXPECT_EQ(childNamed<QLabel>(d, "Label3")->text(), "Line1");
                  // OK has the focus when the dialog opens, and the tab walk after 備考2 wraps back
                  // to it.
                  EXPECT_EQ(d->focusWidget()->objectName(), "Command1");
                  EXPECT_EQ(tabOrder(d->focusWidget(), 5),
                            QStringList({"Command1", "Command2", "備考1", "備考2", "Command1"}));
                  d->reject();
              });
}

TEST_F(DialogWindowsTest, RemarksOkCopiesBackAndCancelTouchesNothing) {
    session.slip().setText(SlipField::備考1, "前の備考");
    // 200 full-width characters, which the remarks box keeps whole and OK copies to the slip
    // unchanged.
    const QString longLine(200, QChar(u'備'));
    withModal([&] { click("Command2"); },
              [&](QDialog* d) {
                  auto* line1 = childNamed<QLineEdit>(d, "備考1");
                  EXPECT_EQ(line1->text(), "前の備考");
                  line1->clear();
                  testsupport::typeText(line1, "編集したが取り消す");
                  // Cancel leaves the slip's 備考1 as it was, whatever was typed.
                  childNamed<QPushButton>(d, "Command2")->click();
              });
    EXPECT_EQ(session.slip().text(SlipField::備考1), "前の備考");
    // datare stays "0": the cancelled dialog touched nothing.
    EXPECT_EQ(session.slip().datare(), "0");

    withModal([&] { click("Command2"); },
              [&](QDialog* d) {
                  testsupport::typeText(childNamed<QLineEdit>(d, "備考2"), longLine);
                  // Escape on the focused widget cancels as the button does, so 備考2 stays empty.
                  QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
              });
    EXPECT_EQ(session.slip().text(SlipField::備考2), "");

    withModal([&] { click("Command2"); },
              [&](QDialog* d) {
                  testsupport::typeText(childNamed<QLineEdit>(d, "備考2"), longLine);
                  childNamed<QPushButton>(d, "Command1")->click();
              });
    // OK writes both boxes: 備考1 keeps the value it opened with, and datare turns "1".
    EXPECT_EQ(session.slip().text(SlipField::備考1), "前の備考");
    EXPECT_EQ(session.slip().text(SlipField::備考2), longLine);
    EXPECT_EQ(session.slip().datare(), "1");
}

TEST_F(DialogWindowsTest, IssuerDialogAsLaidOut) {
    withModal([&] { click("Command1"); },
              [](QDialog* d) {
                  EXPECT_EQ(d->objectName(), "発行者情報");
                  EXPECT_EQ(d->windowTitle(), "発行者情報登録");
                  EXPECT_EQ(d->size(), QSize(468, 359));
                  EXPECT_EQ(childNamed<QGroupBox>(d, "Frame1")->title(), "発行者情報");
                  EXPECT_EQ(childNamed<QGroupBox>(d, "Frame1")->geometry(), QRect(16, 16, 433, 329));
                  EXPECT_EQ(childNamed<QLineEdit>(d, "Text3")->geometry(), QRect(128, 88, 289, 18));
                  EXPECT_EQ(childNamed<QPushButton>(d, "Command2")->geometry(), QRect(216, 288, 185, 25));
                  // Each entry is objectName=caption, split at the first '='.
                  const QStringList captions = {
                      "Command4=レジストリの値を呼び出す(&1)", "Command1=この値をレジストリに記録する(&2)",
                      "Command3=書類の情報を変更して終了(&3)", "Command2=閉じる(&9)"};
                  for (const QString& c : captions)
                      EXPECT_EQ(childNamed<QPushButton>(d, c.section('=', 0, 0))->text(), c.section('=', 1))
                          << c.toStdString();
                  EXPECT_EQ(d->focusWidget()->objectName(), "Text1");
                  EXPECT_EQ(tabOrder(d->focusWidget(), 10),
                            QStringList({"Text1", "Text2", "Text3", "Text4", "Text5", "Command4", "Command1",
                                         "Command3", "Command2", "Text1"}));
                  // The registration number in the room between the person and the notes.
                  EXPECT_EQ(childNamed<QLabel>(d, "Label7")->text(), "登録番号");
                  EXPECT_EQ(childNamed<QLineEdit>(d, "Text5")->geometry(), QRect(128, 144, 289, 18));
                  // Text5 at y 144 must end above Label5, so the new row does not overlap the
                  // notes beneath it.
                  EXPECT_LE(childNamed<QLineEdit>(d, "Text5")->geometry().bottom(),
                            childNamed<QLabel>(d, "Label5")->geometry().top());
                  d->reject();
              });
}

TEST_F(DialogWindowsTest, IssuerFieldsCountFullWidthAsTwo) {
    // The slip's issuer block is emptied so the dialog opens on empty boxes.
    setSlipIssuer(session.slip(), {});
    withModal([&] { testsupport::childNamed<QAction>(&window, "発行者情報メニュー")->trigger(); },
              [](QDialog* d) {
                  // Limits count a full-width character as two: 20 社 fill Text1's 40 units and the
                  // 21st is refused, Text2 takes 40 half-width digits, and Text4 keeps 15 担, 30
                  // units.
                  const struct {
                      QString name;
                      QString typed;
                      QString kept;
                  } cases[] = {
                      {"Text1", QString(21, QChar(u'社')), QString(20, QChar(u'社'))},
                      {"Text2", QString(41, QChar(u'1')), QString(40, QChar(u'1'))},
                      {"Text3", "TEL☎03", "TEL03"}, // what code page 932 cannot hold is refused
                      {"Text4", QString(16, QChar(u'担')), QString(15, QChar(u'担'))},
                  };
                  for (const auto& c : cases) {
                      auto* edit = childNamed<QLineEdit>(d, c.name);
                      edit->clear();
                      testsupport::typeText(edit, c.typed);
                      EXPECT_EQ(edit->text(), c.kept) << c.name.toStdString();
                  }
                  d->reject();
              });
}

TEST_F(DialogWindowsTest, IssuerStoreRecallApplyAndClose) {
    // Only the person is set, so the dialog must show the slip's block and not kStored from
    // settings.
    setSlipIssuer(session.slip(), {"", "", "", "鈴木"});
    // Only the person filled: the slip's block is shown, empty fields included.
    withModal(
        [&] { click("Command1"); },
        [&](QDialog* d) {
            EXPECT_EQ(childNamed<QLineEdit>(d, "Text1")->text(), "");
            EXPECT_EQ(childNamed<QLineEdit>(d, "Text4")->text(), "鈴木");
            testsupport::typeText(childNamed<QLineEdit>(d, "Text1"), "丸角商会");
            // Enter in a text box presses no button: the edit stays.
            QTest::keyClick(childNamed<QLineEdit>(d, "Text1"), Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(childNamed<QLineEdit>(d, "Text1")->text(), "丸角商会");

            // Storing asks first; Yes writes, a notice confirms it, and the dialog stays open.
            prompter
                .expect(
                    "今までレジストリに記録されていた値は新しく設定した値に変更されます。\r続行しますか？",
                    MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
                .expectNotice("正常に記録されました", MessageIcon::Information);
            childNamed<QPushButton>(d, "Command1")->click();
            EXPECT_TRUE(d->isVisible());
            // The store gets the four boxes as they stand, not the slip's block or kStored.
            EXPECT_EQ(readStoredIssuer(settings), (IssuerInfo{"丸角商会", "", "", "鈴木"}));

            childNamed<QLineEdit>(d, "Text2")->setText("書いたが呼び戻す");
            // Recall reloads every box from the store, so the unsaved Text2 edit is lost and Text1
            // shows what was just stored.
            childNamed<QPushButton>(d, "Command4")->click();
            EXPECT_EQ(childNamed<QLineEdit>(d, "Text2")->text(), "");
            EXPECT_EQ(childNamed<QLineEdit>(d, "Text1")->text(), "丸角商会");
            childNamed<QPushButton>(d, "Command2")->click();
        });
    // Storing and closing leave the slip as it was.
    EXPECT_EQ(slipIssuer(session.slip()), (IssuerInfo{"", "", "", "鈴木"}));
    EXPECT_EQ(session.slip().datare(), "0");

    withModal([&] { click("Command1"); },
              [&](QDialog* d) {
                  childNamed<QLineEdit>(d, "Text3")->setText("FAX 06-1111-1111");
                  // Command3 copies the boxes into the slip and closes; the store keeps what
                  // Command1 wrote earlier.
                  childNamed<QPushButton>(d, "Command3")->click();
              });
    EXPECT_EQ(slipIssuer(session.slip()), (IssuerInfo{"", "", "FAX 06-1111-1111", "鈴木"}));
    EXPECT_EQ(session.slip().datare(), "1");
    EXPECT_EQ(readStoredIssuer(settings), (IssuerInfo{"丸角商会", "", "", "鈴木"}));
}

TEST_F(DialogWindowsTest, AboutWindowAsLaidOut) {
    withModal(
        [&] { trigger("製品情報メニュー"); },
        [](QDialog* d) {
            EXPECT_EQ(d->objectName(), "H_About");
            EXPECT_EQ(d->windowTitle(), "製品情報");
            EXPECT_EQ(d->size(), QSize(399, 465));
            EXPECT_EQ(childNamed<QLabel>(d, "lblTitle")->text(), "ペリド");
            EXPECT_EQ(childNamed<QLabel>(d, "lblVersion")->text(), "Ver. 4.20.0000");
            EXPECT_EQ(childNamed<QLabel>(d, "Label2")->text(), "( 2006-05-04 Release βVersion)");
            EXPECT_EQ(childNamed<QLabel>(d, "Label6")->palette().color(QPalette::WindowText),
                      QColor(Qt::red));
            EXPECT_FALSE(childNamed<QLabel>(d, "picIcon")->pixmap().isNull());
            const struct {
                QString name;
                QString text;
                QString tip;
            } links[] = {
                {"URL", "https://www.example.com/perido/", "クリックすると開発者Webサイトにアクセスします"},
                {"Mail", "perido@example.com", "クリックすると開発者宛の電子メール送信画面が表示されます"},
                {"Mail_Form", "https://www.example.com/perido/mail.html",
                 "クリックすると開発者宛の電子メール送信画面が表示されます"},
            };
            for (const auto& l : links) {
                auto* label = childNamed<QLabel>(d, l.name);
                EXPECT_EQ(label->text(), l.text);
                EXPECT_EQ(label->toolTip(), l.tip);
                // Each link is drawn as a web link: pure blue, underlined, 9 points, with a
                // pointing-hand cursor, all at x 208.
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
                EXPECT_TRUE(label->font().underline());
                EXPECT_EQ(label->font().pointSize(), 9);
                EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
                EXPECT_EQ(label->x(), 208);
            }
            auto* ok = childNamed<QPushButton>(d, "OK");
            EXPECT_EQ(ok->geometry(), QRect(288, 392, 97, 25));
            EXPECT_EQ(ok->text(), "OK(&O)");
            EXPECT_EQ(ok->toolTip(), "このウインドウを閉じます");
            // As the default button, OK is what Enter presses in the dialog.
            EXPECT_TRUE(ok->isDefault());
            // Escape closes it like a cancel button.
            QTest::keyClick(d, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible());
        });
}

TEST_F(DialogWindowsTest, AboutLinksOpenTheirAddresses) {
    withModal(
        [&] { trigger("製品情報メニュー"); },
        [&](QDialog* d) {
            // kNoAssociation is a failed start, yet no prompter message is queued: a link's
            // failure is expected to end quietly.
            shell.expect("https://www.example.com/perido/", "", platform::shellresult::kNoAssociation);
            QTest::mouseClick(childNamed<QLabel>(d, "URL"), Qt::LeftButton);
            // The mail link goes out as a mailto address with the subject appended, the form
            // mailLink produces.
            shell.expect("mailto:perido@example.com?subject=ペリドについて", "",
                         platform::shellresult::kStarted);
            QTest::mouseClick(childNamed<QLabel>(d, "Mail"), Qt::LeftButton);
            shell.expect("https://www.example.com/perido/mail.html", "", platform::shellresult::kStarted);
            QTest::mouseClick(childNamed<QLabel>(d, "Mail_Form"), Qt::LeftButton);
            // done() shows every queued shell call was made.
            EXPECT_TRUE(shell.done());
            // From the keyboard too: each link takes the focus and opens with Enter or
            // Space, and a screen reader meets a link it can press.
            shell.expect("mailto:perido@example.com?subject=ペリドについて", "",
                         platform::shellresult::kStarted);
            QTest::keyClick(childNamed<QLabel>(d, "Mail"), Qt::Key_Return);
            shell.expect("https://www.example.com/perido/mail.html", "", platform::shellresult::kStarted);
            QTest::keyClick(childNamed<QLabel>(d, "Mail_Form"), Qt::Key_Space);
            EXPECT_TRUE(shell.done());
            auto* form = childNamed<QLabel>(d, "Mail_Form");
            // StrongFocus lets both Tab and a click give the label the focus.
            EXPECT_EQ(form->focusPolicy(), Qt::StrongFocus);
            QAccessibleInterface* link = QAccessible::queryAccessibleInterface(form);
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->role(), QAccessible::Link);
            EXPECT_EQ(link->text(QAccessible::Name),
                      "電子メール送信フォーム https://www.example.com/perido/mail.html");
            // A screen reader can open the link only if its interface offers the press action.
            EXPECT_TRUE(
                link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            // Return on OK closes the dialog, so withModal finds it shut.
            QTest::keyClick(childNamed<QPushButton>(d, "OK"), Qt::Key_Return);
        });
}

TEST_F(DialogWindowsTest, HelpCommandsFromMenuButtonAndF1) {
    for (const QString& name :
         {"ヘルプメニュー", "公式webアクセス", "電子メール送る", "製品情報メニュー", "発行者情報メニュー"})
        EXPECT_TRUE(testsupport::childNamed<QAction>(&window, name)->isEnabled()) << name.toStdString();
    for (const QString& name : {"ヘルプボタン", "Command1", "Command2"})
        EXPECT_TRUE(childNamed<QPushButton>(&window, name)->isEnabled()) << name.toStdString();

    // The help file starts from the application folder the fixture handed to DialogCommands; the
    // button and F1 each queue one call.
    shell.expect("peridohelp.chm", "/opt/perido", platform::shellresult::kStarted);
    click("ヘルプボタン");
    shell.expect("peridohelp.chm", "/opt/perido", platform::shellresult::kStarted);
    // F1 is a window shortcut, so the window must be shown and active before the key reaches it.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    shell.expect("https://www.example.com/perido/", "", platform::shellresult::kStarted);
    trigger("公式webアクセス");
    shell.expect("mailto:perido@example.com?subject=ペリドについて", "", platform::shellresult::kStarted);
    trigger("電子メール送る");
}

namespace {

// Warning shown for a malformed registration number; it comes alone, with no overwrite question
// before it.
const QString kNumberRefused = QStringLiteral(
    "登録番号は、T に続けて13桁の数字で入力してください（例: T1234567890122）。"
    "全角の数字や小文字の t、空白やハイフンを含めても構いません。登録番号がない場合は空欄にしてください。");

} // namespace

// The registration number is stored and recalled with the block, in its one written
// form; a number in another form is refused before anything is asked or written.
TEST_F(DialogWindowsTest, IssuerRegistrationNumber) {
    // The number lives under its own key regnumber, apart from the block that readStoredIssuer
    // compares.
    settings.write("perido", "Setting", "regnumber", "T9999999999999");
    withModal(
        [&] { click("Command1"); },
        [&](QDialog* d) {
            auto* number = childNamed<QLineEdit>(d, "Text5");
            // The stored number fills Text5 when the dialog opens.
            EXPECT_EQ(number->text(), "T9999999999999");

            number->clear();
            testsupport::typeText(number, "T12345");
            // Only the warning is queued: the refusal comes before the overwrite question, and
            // neither the number nor the block is written.
            prompter.expectNotice(kNumberRefused, MessageIcon::Warning);
            childNamed<QPushButton>(d, "Command1")->click();
            EXPECT_EQ(settings.read("perido", "Setting", "regnumber"), "T9999999999999");
            EXPECT_EQ(readStoredIssuer(settings), kStored);

            number->clear();
            // Full-width digits and a full-width lowercase t pass, and are written in one form, T
            // and thirteen half-width digits, which also replaces the box's text.
            testsupport::typeText(number, "ｔ１２３４５６７８９０１２２");
            prompter
                .expect(
                    "今までレジストリに記録されていた値は新しく設定した値に変更されます。\r続行しますか？",
                    MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
                .expectNotice("正常に記録されました", MessageIcon::Information);
            childNamed<QPushButton>(d, "Command1")->click();
            EXPECT_EQ(settings.read("perido", "Setting", "regnumber"), "T1234567890122");
            EXPECT_EQ(number->text(), "T1234567890122");

            number->setText("T5555555555555");
            // Recall brings back the stored number and drops the unsaved T5555555555555.
            childNamed<QPushButton>(d, "Command4")->click();
            EXPECT_EQ(number->text(), "T1234567890122");

            // Applying to the slip leaves the number where it is: the slip has no field for it.
            number->setText("T5555555555555");
            // The read after the dialog closes shows that Command3 left the stored number as it
            // was.
            childNamed<QPushButton>(d, "Command3")->click();
        });
    EXPECT_EQ(settings.read("perido", "Setting", "regnumber"), "T1234567890122");
}

namespace {

// From the menu: the due date and an account typed, a refused account keeps the dialog
// open to mend it, OK stores the accounts and gives the slip its due date.
TEST_F(DialogWindowsTest, PaymentDetailsFromTheEditMenu) {
    // Fills the first account's five fields; holder is the only part that differs between the two
    // tries.
    const auto typeAccount = [](QDialog* d, const QString& holder) {
        const auto type = [d](const char* box, const QString& text) {
            auto* edit = childNamed<QLineEdit>(d, box);
            edit->clear();
            testsupport::typeText(edit, text);
        };
        type("振込先1 銀行名", "みどり銀行");
        type("振込先1 支店名", "本店");
        childNamed<QComboBox>(d, "振込先1 種類")->setCurrentText("普通");
        type("振込先1 口座番号", "1234567");
        type("振込先1 口座名義", holder);
    };
    withModal([&] { childNamed<QAction>(&window, "お支払期限・振込先メニュー")->trigger(); },
              [&](QDialog* d) {
                  EXPECT_EQ(d->windowTitle(), "お支払期限・振込先");
                  // The date stays disabled until お支払期限あり is checked.
                  EXPECT_FALSE(childNamed<QDateEdit>(d, "お支払期限")->isEnabled());
                  childNamed<QCheckBox>(d, "お支払期限あり")->setChecked(true);
                  childNamed<QDateEdit>(d, "お支払期限")->setDate(QDate(2026, 12, 31));
                  typeAccount(d, "ぺりど");
                  // Hiragana in the holder is refused with a warning, and accept() leaves the
                  // dialog open to correct it.
                  prompter.expectNotice("口座名義「ぺりど」はカタカナで入力してください。",
                                        MessageIcon::Warning);
                  d->accept();
                  EXPECT_TRUE(d->isVisible());
                  // Half-width katakana passes and is stored as full-width ペリド, as the check after
                  // the dialog shows.
                  typeAccount(d, "ﾍﾟﾘﾄﾞ");
                  d->accept();
                  EXPECT_FALSE(d->isVisible());
              });
    // OK gave the slip the due date picked above.
    EXPECT_EQ(session.slip().dueDate(), QDate(2026, 12, 31));
    EXPECT_EQ(readStoredBankAccounts(settings)[0],
              (BankAccount{"みどり銀行", "本店", "普通", "1234567", "ペリド"}));
}

} // namespace
