/*
 * Drives ReceiptWindow as a user would, through mouse clicks, typed text, clipboard pastes and
 * input-method commits. The session's prompter, settings, file dialogs and printers are all
 * scripted. The window shows the receipt page in a PageView, and the helpers look up both its page
 * items and its named controls, so tests check what is drawn as well as what the panel holds.
 * Member order builds the test doubles first, then the session, then the context that holds them.
 * ProvisoValidator's line-break rule is also checked on its own.
 */
#include "documents/windows/ReceiptWindow.h"
#include "documents/PageItem.h"
#include "documents/ProvisoValidator.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "slip/SlipSession.h"
#include "tests/support/AccessibleBoxes.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TypeText.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using slip::SlipField;
using namespace documents;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::ScriptedFileDialogs;

namespace {

// The tax line the page opens with for the fixture's 500 tax.
const QString kPercentLine = QStringLiteral("上記金額の内、¥500※は、消費税　　　　(消費税課税率　5% )");

class ReceiptWindowTest : public ::testing::Test {
protected:
    ReceiptWindowTest() {
        slip::Slip& slip = session.slip();
        slip.setText(SlipField::税込合計金額, QStringLiteral("10,500"));
        slip.setText(SlipField::消費税, QStringLiteral("500"));
        slip.setText(SlipField::印紙額, QStringLiteral("非課税"));
        slip.setText(SlipField::但し, QStringLiteral("但し、お品代として"));
        slip.setDatare(QStringLiteral("0"));
    }
    // Reads the background path stored in the settings.
    QString haikei() const {
        return settings.read(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("haikei"));
    }
    // Text of a named page item; the item must exist.
    static QString item(const ReceiptWindow& window, const char* name) {
        return window.view()->page().find(QString::fromUtf8(name))->text;
    }
    // A panel control found by name and cast to T by the view.
    template <typename T> static T* control(const ReceiptWindow& window, const char* name) {
        return window.view()->control<T>(QString::fromUtf8(name));
    }

    testsupport::ScriptedPrompter prompter;
    testsupport::MemorySettingsStore settings;
    ScriptedFileDialogs dialogs;
    testsupport::ScriptedPrinterService printers;
    // Built after prompter and settings, and context after the session, by declaration order.
    slip::SlipSession session{prompter, settings};
    PreviewContext context{session, printers, dialogs};
};

TEST_F(ReceiptWindowTest, OpensAsThePageWithItsPanel) {
    ReceiptWindow window(context);
    EXPECT_EQ(window.objectName(), QStringLiteral("領収書"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("印刷プレビュー - 領収書"));
    // The window opens at 768 by 642 with the slip's amount already on the page.
    EXPECT_EQ(window.size(), QSize(768, 642));
    EXPECT_EQ(item(window, "金額"), QStringLiteral("￥10,500※"));
    EXPECT_EQ(control<QLineEdit>(window, "但し内容")->text(), QStringLiteral("但し、お品代として"));
    EXPECT_TRUE(control<QLineEdit>(window, "Text1")->isReadOnly());
    EXPECT_TRUE(control<QLineEdit>(window, "Text2")->isReadOnly());
    // Five boxes carry accessible names; the proviso box is named 但し.
    EXPECT_EQ(testsupport::expectNamedBoxes(&window), 5);
    EXPECT_EQ(control<QLineEdit>(window, "但し内容")->accessibleName(), QStringLiteral("但し"));
    // The option that shows the tax line is selected at opening.
    EXPECT_TRUE(control<QRadioButton>(window, "Option1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(window, "Option2")->isChecked());
    EXPECT_EQ(control<QPushButton>(window, "Command3")->text(), QStringLiteral("反映(&H)"));
    EXPECT_EQ(window.view()->page().find(QStringLiteral("Image1"))->picture.pixelColor(0, 0),
              QColor(232, 232, 232));
}

TEST_F(ReceiptWindowTest, TheTaxLineOptionsActAsAPair) {
    ReceiptWindow window(context);
    window.show();
    EXPECT_EQ(item(window, "消費税"), kPercentLine);
    // Clicking Option2 clears Option1 and empties the tax line at once.
    QTest::mouseClick(control<QRadioButton>(window, "Option2"), Qt::LeftButton);
    EXPECT_FALSE(control<QRadioButton>(window, "Option1")->isChecked());
    EXPECT_EQ(item(window, "消費税"), QString());
    // A screen reader hears the page as it now is.
    EXPECT_TRUE(window.view()->accessibleDescription().endsWith(QStringLiteral("消費税 空欄")));
    QTest::mouseClick(control<QRadioButton>(window, "Option1"), Qt::LeftButton);
    EXPECT_FALSE(control<QRadioButton>(window, "Option2")->isChecked());
    // Back as the page opened with it.
    EXPECT_EQ(item(window, "消費税"), kPercentLine);
}

TEST_F(ReceiptWindowTest, OnlyReflectWritesTheProvisoIntoThePageAndTheSlip) {
    ReceiptWindow window(context);
    window.show();
    QLineEdit* box = control<QLineEdit>(window, "但し内容");
    // Typing into the box changes neither the slip nor the page until Command3 is clicked.
    box->clear();
    testsupport::typeText(box, QStringLiteral("工事代金"));
    EXPECT_EQ(session.slip().text(SlipField::但し), QStringLiteral("但し、お品代として"));
    EXPECT_EQ(session.slip().datare(), QStringLiteral("0"));
    EXPECT_EQ(item(window, "但し"), QStringLiteral("但し、お品代として"));

    // Reflecting writes the box's text into the slip, sets datare to "1" and updates the page
    // item.
    QTest::mouseClick(control<QPushButton>(window, "Command3"), Qt::LeftButton);
    EXPECT_EQ(session.slip().text(SlipField::但し), QStringLiteral("工事代金"));
    EXPECT_EQ(session.slip().datare(), QStringLiteral("1"));
    EXPECT_EQ(item(window, "但し"), QStringLiteral("工事代金"));
}

// The proviso box keeps what a slip file holds, as every typed field does, and stays
// one line; 反映 then stores exactly what the box shows.
TEST_F(ReceiptWindowTest, TheProvisoBoxKeepsWhatTheFileCanHoldOnOneLine) {
    // Three ways text enters the box: an input-method commit, a Ctrl+V paste, and typing key by
    // key.
    enum Action { Commit, Paste, Type };
    const struct {
        const char* name;
        Action action;
        QString input;
        QString kept;
    } cases[] = {
        {"typed letters the code page holds", Type, "Cafe", "但し、Cafe"},
        {"a typed letter it lacks", Type, "Café", "但し、Caf"},
        {"a pasted word with a letter it lacks", Paste, "𠮷田様", "但し、"},
        {"an input method's word with a letter it lacks", Commit, "𠮷田", "但し、"},
        {"a pasted line with its line break", Paste, "お品代として\n", "但し、お品代として"},
        {"pasted lines", Paste, "お品代\r\n工事代\r\n", "但し、お品代 工事代"},
        {"line breaks between the box's text and the paste", Paste, "\n\nお品代", "但し、 お品代"},
        {"an input method's word", Commit, "お品代として", "但し、お品代として"},
    };
    // Typed letters outside the code page are dropped one by one, so Café keeps Caf, but a paste
    // or commit holding any such letter is refused whole. Line breaks between text become one
    // space and vanish at the end, so お品代\r\n工事代\r\n gives お品代 工事代.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh window on 但し、 and puts the cursor at its end.
        session.slip().setText(SlipField::但し, QStringLiteral("但し、"));
        ReceiptWindow window(context);
        window.show();
        QLineEdit* box = control<QLineEdit>(window, "但し内容");
        box->setFocus();
        // end(false) moves the cursor to the end without selecting, so input is added after the
        // existing text.
        box->end(false);
        switch (c.action) {
        case Commit: {
            // An event carrying only a commit string, as an input method sends when a word is
            // confirmed.
            QInputMethodEvent commit;
            commit.setCommitString(c.input);
            QApplication::sendEvent(box, &commit);
            break;
        }
        case Paste:
            // The paste goes through the system clipboard and the box's own Ctrl+V handling.
            QGuiApplication::clipboard()->setText(c.input);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Type:
            testsupport::typeText(box, c.input);
            break;
        }
        // What the box keeps is exactly what reflecting stores and the page shows.
        EXPECT_EQ(box->text(), c.kept);
        QTest::mouseClick(control<QPushButton>(window, "Command3"), Qt::LeftButton);
        EXPECT_EQ(session.slip().text(SlipField::但し), c.kept);
        EXPECT_EQ(item(window, "但し"), c.kept);
    }
}

// Where the cursor stands after the line breaks have gone.
TEST(ProvisoValidatorTest, TheCursorStaysAfterWhatItFollowed) {
    // Each case gives a text with breaks, the cursor before, and the text and cursor expected
    // after.
    const struct {
        QString text;
        int cursor;
        QString kept;
        int keptCursor;
    } cases[] = {
        {"ab\ncd", 3, "ab cd", 3}, {"ab\r\ncd", 4, "ab cd", 3}, {"ab\r\ncd", 2, "ab cd", 2},
        {"ab\ncd", 5, "ab cd", 5}, {"\nab", 1, "ab", 0},        {"ab\n", 3, "ab", 2},
        {"a\u2028b", 3, "a b", 3}, {"abc", 1, "abc", 1},
    };
    // "ab\r\ncd" with the cursor at 4 gives 3: the two-character break becomes one space, so a
    // cursor after it moves back one. A leading "\n" is dropped, moving cursor 1 to 0. U+2028
    // counts as a break.
    for (const auto& c : cases) {
        QString text = c.text;
        int cursor = c.cursor;
        // keepOnOneLine rewrites the text and the cursor in place.
        ProvisoValidator::keepOnOneLine(text, cursor);
        EXPECT_EQ(text, c.kept) << c.text.toStdString();
        EXPECT_EQ(cursor, c.keptCursor) << c.text.toStdString();
    }
}

TEST_F(ReceiptWindowTest, AChosenBackgroundShowsAtOnceAndTheResetOnlyAtTheNextOpening) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bg.jpg"));
    // A 20 by 10 red JPEG in a temporary folder, so the shown picture can be told apart by its
    // size.
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(picture.save(path, "JPEG"));

    ReceiptWindow window(context);
    window.show();
    // Command4 must raise the same open-dialog request that ReceiptBackground's change uses.
    dialogs.expect(ScriptedFileDialogs::Kind::Open,
                   {QStringLiteral("背景ファイルの指定"),
                    QStringLiteral("画像ファイル（bmp/jpg/jpeg/gif)|*.bmp;*.jpg;*jpeg;*.gif"), QString(),
                    QString(), 4, false},
                   path);
    QTest::mouseClick(control<QPushButton>(window, "Command4"), Qt::LeftButton);
    EXPECT_EQ(haikei(), path);
    // The chosen picture shows in the open page at once.
    const QImage& shown = window.view()->page().find(QStringLiteral("Image1"))->picture;
    EXPECT_EQ(shown.size(), QSize(20, 10));

    prompter
        .expect(
            QStringLiteral("この操作を行うと、現在設定されている背景は元の背景に戻ります。\r続行しますか？"),
            MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice(QStringLiteral("変更を適用するには一度ウィンドウを閉じてから再度開き直して下さい。"),
                      MessageIcon::Information);
    // Command5 resets after Yes: the stored path is cleared, but the open page keeps the chosen
    // picture.
    QTest::mouseClick(control<QPushButton>(window, "Command5"), Qt::LeftButton);
    EXPECT_EQ(haikei(), QString());
    EXPECT_EQ(window.view()->page().find(QStringLiteral("Image1"))->picture.size(), QSize(20, 10));

    // Only a window opened afterwards shows the built-in grey.
    ReceiptWindow reopened(context);
    EXPECT_EQ(reopened.view()->page().find(QStringLiteral("Image1"))->picture.pixelColor(0, 0),
              QColor(232, 232, 232));
}

TEST_F(ReceiptWindowTest, AStoredBackgroundThatIsGoneIsReportedAtOpening) {
    const QString gone = QStringLiteral("/nonexistent/背景.bmp");
    // A path in a folder that does not exist. The notice is queued before the window is built,
    // since building the window raises it.
    settings.write(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("haikei"), gone);
    prompter.expectNotice(
        QStringLiteral("設定されている領収書背景ファイル(") + gone +
            QStringLiteral(
                ")はもう存在しません。パスが正しいか確認してください。デフォルトの画像を使用します。"),
        MessageIcon::Error, QStringLiteral("ファイルが見つかりません"));
    ReceiptWindow window(context);
    // The stored path is cleared, and the page is still built with the slip's data.
    EXPECT_EQ(haikei(), QString());
    EXPECT_EQ(item(window, "金額"), QStringLiteral("￥10,500※"));
}

TEST_F(ReceiptWindowTest, PrintingBringsTheControlsAndTheOptionStatesBack) {
    ReceiptWindow window(context);
    window.show();
    // Option2 is chosen before printing, so printing must keep it.
    QTest::mouseClick(control<QRadioButton>(window, "Option2"), Qt::LeftButton);

    // The scripted print dialog is expected with this title and options value; false declines it,
    // so no PDF is written.
    printers.expectDialog(QStringLiteral("印刷"), 0xC000C, false);
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(printers.pdfPath()));

    // Accepting writes a non-empty PDF to the service's path.
    printers.expectDialog(QStringLiteral("印刷"), 0xC000C, true);
    QTest::mouseClick(control<QPushButton>(window, "Command1"), Qt::LeftButton);
    EXPECT_GT(QFileInfo(printers.pdfPath()).size(), 0);
    // After printing, every panel control is visible, Option2 is still selected, and the tax line
    // is still empty.
    for (const PageItem& pageItem : window.view()->page().items())
        if (pageItem.kind == PageItemKind::Control)
            EXPECT_TRUE(window.view()->control(pageItem.name)->isVisible()) << pageItem.name;
    EXPECT_FALSE(control<QRadioButton>(window, "Option1")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(window, "Option2")->isChecked());
    EXPECT_EQ(item(window, "消費税"), QString());
}

TEST_F(ReceiptWindowTest, CloseEndsTheWindow) {
    ReceiptWindow window(context);
    // The click is posted on a zero-delay timer so that it runs inside exec's event loop.
    QTimer::singleShot(0, &window,
                       [&] { QTest::mouseClick(control<QPushButton>(window, "Command2"), Qt::LeftButton); });
    // Command2 closes the dialog with Rejected.
    EXPECT_EQ(window.exec(), QDialog::Rejected);
}

} // namespace
