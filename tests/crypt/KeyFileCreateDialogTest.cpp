/*
 * Tests the key-file creation window against a scripted prompter and scripted file dialogs, with a
 * crypt object built on the shared key-exchange keys. The first test walks a table of named
 * controls and checks each one's parent, place, size and caption, then the count box's limits and
 * the title font. The second checks that the count box gets its spoken name from its caption. The
 * third types a bad count, scripts the start question and the error notice in the order they
 * appear, clicks Start, and then checks that Close hides the window.
 */
#include "crypt/windows/KeyFileCreateDialog.h"
#include "tests/support/AccessibleBoxes.h"

#include "tests/crypt/CryptTestSupport.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

class KeyFileCreateDialogTest : public ::testing::Test {
protected:
    // Finds a child of the window by object name and casts it to Widget, which defaults to
    // QWidget; each test finds its controls through this.
    template <typename Widget = QWidget> Widget* control(const char* name) {
        return testsupport::childNamed<Widget>(&window_, QString::fromUtf8(name));
    }

    testsupport::ScriptedPrompter prompter_;
    testsupport::ScriptedFileDialogs dialogs_;
    // Members are built in declaration order, so the prompter and dialogs exist before the crypt
    // object and the window that are built from them; keep this order.
    cipher::clsCryptFile cCrypt_{prompter_, crypttest::sharedKeys()};
    cipher::KeyFileCreateDialog window_{prompter_, dialogs_, cCrypt_};
};

TEST_F(KeyFileCreateDialogTest, LaysOutEveryControlAsDesigned) {
    EXPECT_EQ(window_.objectName(), "KeyFileCreate");
    EXPECT_EQ(window_.windowTitle(), "キーファイル自動生成");
    // The size is fixed: the minimum equals the maximum, so the window cannot be resized.
    EXPECT_EQ(window_.size(), QSize(569, 572));
    EXPECT_EQ(window_.minimumSize(), window_.maximumSize());
    const struct {
        const char* name;
        const char* parent;
        QRect pixels; // an empty size: sized to the content
        const char* caption;
    } controls[] = {
        {"Image1", "KeyFileCreate", {16, 8, 32, 32}, ""},
        {"Label1", "KeyFileCreate", {72, 16, 153, 17}, "キーファイル自動生成"},
        {"Label2",
         "KeyFileCreate",
         {32, 56, 513, 17},
         "この機能は暗号キーファイルを作成する機能です。ご利用前には必ず注意事項を良くお読み下さい。"},
        {"Label3", "KeyFileCreate", {64, 104, 0, 0}, "Loop回数(1～10,000までの整数で指定）"},
        {"loopkai", "KeyFileCreate", {296, 104, 41, 18}, "5000"},
        {"Label4", "KeyFileCreate", {344, 104, 0, 0}, "回"},
        {"Start_Button", "KeyFileCreate", {400, 104, 105, 25}, "生成開始"},
        {"Frame1", "KeyFileCreate", {32, 144, 505, 353}, "注意事項"},
        {"Close_Button", "KeyFileCreate", {208, 520, 169, 25}, "閉じる"},
        {"Label5",
         "Frame1",
         {16, 24, 473, 41},
         "・このプログラムは、暗号キーファイルとして利用するファイルを作成します。ファイルの内容はむちゃくち"
         "ゃな内容"
         "ですが、暗号キーとしては利用できます。むちゃくちゃな方がキーとしての強度があります。内容が変でもフ"
         "ァイルが"
         "壊れている訳ではありませんのでご安心下さい。"},
        {"Label6",
         "Frame1",
         {16, 80, 473, 41},
         "・Loop回数を多くすることにより、より強度の強い長いキーが作成できます。しかし、処理速度の遅いコンピ"
         "ュータで"
         "Loop回数を多くすると、処理に数分から数十分程度かかる恐れがあります。この機能は最低でも500MhzのCPUを"
         "搭載し"
         "たマシンにて実行することをお勧めします。"},
        {"Label7", "Frame1", {16, 136, 473, 17}, "・処理速度の目安は次のようになります。参考にして下さい。"},
        {"Label8",
         "Frame1",
         {48, 152, 409, 17},
         "OS: Microsoft(R) Windows(R) 2000 Professional Service Pack 4"},
        {"Label9", "Frame1", {48, 168, 129, 17}, "RAM Memory: 192 MB"},
        {"Label10", "Frame1", {48, 184, 273, 17}, "CPU: Intel Celelon 533Mhz"},
        {"Label11",
         "Frame1",
         {24, 200, 417, 17},
         "以上のスペックで最高値の10,000回Loopを行うと、完了まで約20秒必要です。"},
        {"Label12",
         "Frame1",
         {16, 232, 481, 49},
         "・ループ回数指定の欄には必ず1～10,"
         "000までの整数を指定してください。英字や記号、０以下、10001以上の場合はエ"
         "ラーが出ますが、1～10,"
         "000までの小数は受け付けられ、無限ループとなります。無限ループを検出できるよう、プロ"
         "グラムされていますが、必ず整数で指定するようにして下さい。"},
        {"Label13",
         "Frame1",
         {16, 304, 481, 33},
         "・キーファイル作成後は、テストデータで作成したキーファイルを利用して正常に暗号化、復号化ができるこ"
         "とを確認"
         "した上で、実際のファイルに利用するようにして下さい。"},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        // A row with an empty rectangle checks only the top-left corner, because the control sizes
        // itself to its content; for example, Label3 must sit at 64,104.
        if (c.pixels.isEmpty())
            EXPECT_EQ(widget->pos(), c.pixels.topLeft());
        else
            EXPECT_EQ(widget->geometry(), c.pixels);
        // The caption is taken by widget type: label text, button text, group box title or
        // line-edit text. Image1 matches none of these, so its caption stays empty and is compared
        // to "".
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(widget))
            caption = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(widget))
            caption = button->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(widget))
            caption = frame->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            caption = edit->text();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
    // At least as wide as designed, wider where the font needs it, never over the count.
    QWidget* label3 = control("Label3");
    EXPECT_GE(label3->width(), 201);
    EXPECT_GE(label3->width(), label3->sizeHint().width());
    // right() is x + width - 1, so with Label3 at x 64 its width may grow to 233 before it reaches
    // loopkai at 296.
    EXPECT_LE(label3->geometry().right(), control("loopkai")->x());
    auto* loopkai = control<QLineEdit>("loopkai");
    // The count takes at most five characters, enough for "10000". It is right-aligned and takes
    // no input-method text.
    EXPECT_EQ(loopkai->maxLength(), 5);
    EXPECT_TRUE(loopkai->alignment() & Qt::AlignRight);
    EXPECT_FALSE(loopkai->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_DOUBLE_EQ(control("Label1")->font().pointSizeF(), 12);
}

TEST_F(KeyFileCreateDialogTest, TheCountIsNamedByItsCaption) {
    // The window holds one named input box, and its spoken name is Label3's caption.
    EXPECT_EQ(testsupport::expectNamedBoxes(&window_), 1);
    EXPECT_EQ(testsupport::spokenName(window_.findChild<QWidget*>("loopkai")),
              "Loop回数(1～10,000までの整数で指定）");
}

TEST_F(KeyFileCreateDialogTest, StartButtonRunsTheGeneratorWithTheTypedCount) {
    window_.show();
    auto* loopkai = control<QLineEdit>("loopkai");
    // Selecting all first makes the typed "12abc" replace the default 5000 instead of adding to
    // it.
    loopkai->selectAll();
    QTest::keyClicks(loopkai, "12abc");
    // The start question is answered Yes, and only after that does the refusal notice name the
    // text exactly as typed.
    prompter_.expect(
        QStringLiteral("処理を開始します。処理中はプログラムからの応答がなくなり、固まったように見えますが"
                       "正常です。約30分経ってもキー保存のウィンドウが出ない場合はプログラムを強制終了して"
                       "下さい。\r開始しますか？"),
        MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::Yes);
    prompter_.expectNotice(
        QStringLiteral("指定されたループ回数（12abc）は不正です。整数の1～10,000の間で指定してください!"),
        MessageIcon::Error);
    QTest::mouseClick(control("Start_Button"), Qt::LeftButton);
    // done() shows the click used up both scripted prompts.
    EXPECT_TRUE(prompter_.done());
    // A refused count is left in the box for the user to correct.
    EXPECT_EQ(loopkai->text(), "12abc");

    // Close hides the window, and no prompt is scripted for it.
    QTest::mouseClick(control("Close_Button"), Qt::LeftButton);
    EXPECT_FALSE(window_.isVisible());
}

} // namespace
