/*
 * Drives the conversion dialog through its controls and checks what a user would see: the fixed
 * layout and captions, the tab order, Browse filling the path box, a full conversion that rewrites
 * the file on disk, and the refusal when no source version is picked. Each test works on one
 * dialog built over a scripted prompter and scripted file dialogs. Expected notices and dialog
 * answers are queued on those scripted objects before the click that should use them.
 */
#include "files/windows/DataConvertDialog.h"

#include "tests/files/FileTestSupport.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WidgetCaption.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::MessageIcon;
using testsupport::ScriptedFileDialogs;
using namespace filestest;
using testsupport::captionOf;

namespace {

class DataConvertDialogTest : public ::testing::Test {
protected:
    // Finds a child of the dialog by its object name, typed as Widget, so the tests can address
    // controls by the names the layout gives them.
    template <typename Widget = QWidget> Widget* control(const char* name) {
        return testsupport::childNamed<Widget>(&window_, QLatin1String(name));
    }

    testsupport::ScriptedPrompter prompter_;
    ScriptedFileDialogs dialogs_;
    // Declared after prompter_ and dialogs_ because members are built in declaration order, so
    // both exist before the dialog receives them.
    files::DataConvertDialog window_{prompter_, dialogs_};
};

TEST_F(DataConvertDialogTest, LaysOutEveryControlAsDesigned) {
    EXPECT_EQ(window_.objectName(), "DataConvert");
    EXPECT_EQ(window_.windowTitle(), "データ変換ツール　(Ver.1/2/3.0/3.1　→　Ver.3.02)");
    EXPECT_EQ(window_.size(), QSize(496, 471));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(window_.minimumSize(), window_.maximumSize());

    // Twips at 15 to the pixel, within the parent.
    const struct {
        const char* name;
        const char* parent;
        QRect pixels;
        const char* caption;
    } controls[] = {
        {"Label5",
         "DataConvert",
         {16, 16, 457, 57},
         "このツールはペリド旧バージョン(Ver.1/2/3.0/"
         "3.1)で作成されたファイルをVer.3.02形式に変換するツールです。"
         "変換すると税率も％に変換されます。旧バージョンのデータが必要ない場合や、今回始めてご利用の場合は本"
         "ツールは"
         "ご利用頂く必要はありません。"},
        {"Frame1", "DataConvert", {24, 88, 441, 225}, "変換元ファイルの情報"},
        {"Label1", "Frame1", {16, 32, 105, 17}, "変換元ファイル(&F)"},
        {"Text1", "Frame1", {16, 48, 409, 18}, ""},
        {"Command1", "Frame1", {304, 72, 113, 25}, "参照　(&S)"},
        {"Frame2", "Frame1", {24, 112, 385, 97}, "変換元ファイルを作成したバージョン"},
        {"Option1", "Frame2", {48, 24, 121, 17}, "Ver1/2シリーズ(&1)"},
        {"Option2", "Frame2", {208, 24, 145, 17}, "Ver.3.0/3.1シリーズ(&2)"},
        {"Label2",
         "Frame2",
         {16, 56, 353, 33},
         "注意　この項目は間違えのない様に設定して下さい。誤った種類を選択されますと、データが破壊される場合"
         "があります。"},
        {"Command2", "DataConvert", {144, 328, 209, 25}, "Ver.3.02形式に変換する (C&onvert)"},
        {"Command3", "DataConvert", {200, 368, 113, 25}, "閉じる(&Close)"},
        {"Label3",
         "DataConvert",
         {32, 416, 433, 41},
         "Ver.3."
         "02からはどのバージョンで作成したファイルかを記録するようになりましたので、ファイル変換ツールは以後"
         "バージョンアップからはご利用いただく必要はありません。変換ツールをご利用頂くのは今回が最後です。"},
    };
    for (const auto& c : controls) {
        // Puts the control's name in any failure message, so a wrong rectangle or caption can be
        // traced to its control.
        SCOPED_TRACE(c.name);
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr);
        // Frame2 is nested inside Frame1, so parents are checked by name rather than assumed to be
        // the dialog.
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        EXPECT_EQ(widget->geometry(), c.pixels);
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(c.caption));
    }
    // Neither version is preselected, so the user must choose one; the refusal test below depends
    // on this.
    EXPECT_FALSE(control<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("Option2")->isChecked());
    // The warning about choosing the wrong version is drawn in red, and the closing note in navy.
    EXPECT_EQ(control<QLabel>("Label2")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(control<QLabel>("Label3")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // The buddy makes the &F mnemonic on Label1 move focus into the path box.
    EXPECT_EQ(control<QLabel>("Label1")->buddy(), control("Text1"));
}

// The tab order as set; at run time Tab stops once in the option group, as usual
// for a group of option buttons.
TEST_F(DataConvertDialogTest, TabOrderRunsThroughTheInputControls) {
    QStringList order;
    QWidget* widget = control("Text1");
    // Walks the focus chain once round from Text1 and back, recording only widgets that accept Tab
    // focus, so labels and frames drop out.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != control("Text1"));
    EXPECT_EQ(order, QStringList({"Text1", "Command1", "Option1", "Option2", "Command2", "Command3"}));
}

TEST_F(DataConvertDialogTest, BrowsePutsTheChosenNameIntoText1) {
    // The open request the Browse button must make: a caption, a filter limited to .prf files, two
    // empty strings, a flag value and false.
    const platform::FileDialogRequest request{QStringLiteral("開く"),
                                              QStringLiteral("伝票ファイル（*.prf)|*.prf"),
                                              QString(),
                                              QString(),
                                              32772,
                                              false};
    // The first Browse click is answered with a path and the second with no answer, like a
    // cancelled dialog, which must leave the earlier path in place.
    dialogs_.expect(ScriptedFileDialogs::Kind::Open, request, QStringLiteral("/data/old.prf"));
    dialogs_.expect(ScriptedFileDialogs::Kind::Open, request, std::nullopt);

    QTest::mouseClick(control("Command1"), Qt::LeftButton);
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), "/data/old.prf");
    QTest::mouseClick(control("Command1"), Qt::LeftButton); // cancelled
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), "/data/old.prf");
}

TEST_F(DataConvertDialogTest, ConvertsTheTypedFileOfTheChosenGeneration) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.prf"));
    QList<QByteArray> legacy;
    for (int k = 1; k <= 55; ++k)
        legacy << (k == 41 ? QByteArray("0.05") : "L" + QByteArray::number(k));
    writeBytes(file, crlf(legacy));
    // Shown so that the Close button's effect can be seen as a change in visibility.
    window_.show();

    // Clicking Option2 after Option1 must clear Option1, because the two act as one exclusive
    // choice.
    QTest::mouseClick(control("Option1"), Qt::LeftButton);
    QTest::mouseClick(control("Option2"), Qt::LeftButton);
    EXPECT_FALSE(control<QRadioButton>("Option1")->isChecked());
    // Types the path key by key, as a user would, instead of setting the text directly.
    QTest::keyClicks(control("Text1"), file);
    // The success notice repeats the path exactly as typed into Text1.
    prompter_.expectNotice(QStringLiteral("ファイル　") + file +
                               QStringLiteral("　は正常にVer.3.02形式に変換されました"),
                           MessageIcon::Information, QStringLiteral("変換完了"));
    QTest::mouseClick(control("Command2"), Qt::LeftButton);

    const QByteArray converted = readBytes(file);
    // The converted file begins with the version tag, followed by the old first line.
    EXPECT_TRUE(converted.startsWith("3.02.0000\r\nL1\r\n"));
    // It ends with the old 55th line and three added empty lines.
    EXPECT_TRUE(converted.endsWith("L55\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), file);
    // Converting neither clears the path nor closes the dialog; only Close hides it.
    EXPECT_TRUE(window_.isVisible());

    QTest::mouseClick(control("Command3"), Qt::LeftButton);
    EXPECT_FALSE(window_.isVisible());
}

// Has a path but no version chosen; the missing-version error comes first, even though this path
// need not exist.
TEST_F(DataConvertDialogTest, ConvertWithoutAGenerationIsRefused) {
    control<QLineEdit>("Text1")->setText(QStringLiteral("/data/old.prf"));
    prompter_.expectNotice(QStringLiteral("次のエラーのため変換は中断されました "
                                          ":\n\n変換元ファイルを作成したバージョンが選択されていません。"),
                           MessageIcon::Error, QStringLiteral("実行エラー"));
    QTest::mouseClick(control("Command2"), Qt::LeftButton);
}

} // namespace
