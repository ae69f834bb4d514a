/*
 * Exercises MainWindow over a SlipSession holding a newly loaded slip, with in-memory settings and
 * scripted prompter, printers and file dialogs. The tests check the fixed layout, menus, tab order
 * and status bar, how each text box limits what is typed, pasted or committed by an input method,
 * and that window and slip mirror each other both ways. Commands run through the window's own
 * actions, keys and buttons, each expected question or dialog queued on the scripted object just
 * before the step that brings it. Later tests cover the choice of today's tax rules, the per-line
 * tax marks and the rounding choice, stored under perido/Setting.
 */
#include "app/windows/MainWindow.h"
#include "slip/SlipSession.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TypeText.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace app;
using namespace slip;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    // REGCORP is written under perido/setting before the session loads a new slip from an empty
    // path.
    MainWindowTest() {
        settings.write("perido", "setting", "REGCORP", "ペリド商店");
        EXPECT_TRUE(session.load(QString()));
    }

    QLineEdit* edit(const QString& name) { return window.findChild<QLineEdit*>(name); }
    // Linear search of the field names; an unknown name records a failure and returns 年 so the
    // test can carry on.
    static SlipField slipField(const QString& name) {
        for (int i = 0; i < kSlipFieldCount; ++i)
            if (fieldName(static_cast<SlipField>(i)) == name)
                return static_cast<SlipField>(i);
        ADD_FAILURE() << "no field " << name.toStdString();
        return SlipField::年;
    }
    template <typename T> T* find(const QString& name) { return testsupport::childNamed<T>(&window, name); }

    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    // Built after settings and prompter, and window after session, because each takes references
    // to earlier members.
    SlipSession session{prompter, settings};
    MainWindow window{session, fileDialogs, printers};
};

} // namespace

TEST_F(MainWindowTest, TitleAndFixedLayout) {
    EXPECT_EQ(window.windowTitle(), "無題.prf　-　ペリド　V 4.20.0000");
    EXPECT_EQ(window.objectName(), "Main");
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    // Twips at 15 a pixel.
    const struct {
        QString name;
        QRect geometry;
    } places[] = {
        {"年", {72, 40, 49, 18}},
        {"月", {144, 40, 25, 18}},
        {"伝票番号", {640, 40, 129, 18}},
        {"発行先", {72, 64, 193, 18}},
        {"敬称", {304, 64, 33, 18}},
        {"科目", {640, 64, 121, 18}},
        {"コメント", {72, 88, 489, 18}},
        {"名称1", {40, 184, 201, 18}},
        {"数量10", {256, 472, 41, 18}},
        {"単価5", {312, 312, 73, 18}},
        {"合計3", {424, 248, 113, 18}},
        {"税率", {192, 504, 33, 18}},
        {"小計", {392, 504, 145, 18}},
        {"印紙額", {160, 536, 65, 18}},
        {"税込合計金額", {392, 568, 145, 18}},
    };
    // At 15 twips a pixel, 年's x of 72 is 1,080 twips.
    for (const auto& p : places)
        EXPECT_EQ(edit(p.name)->geometry(), p.geometry) << p.name.toStdString();
    EXPECT_EQ(find<QGroupBox>("Frame1")->geometry(), QRect(16, 16, 769, 97));
    EXPECT_EQ(find<QGroupBox>("メニュー")->geometry(), QRect(648, 128, 137, 481));
    EXPECT_EQ(find<QPushButton>("終了ボタン")->geometry(), QRect(664, 552, 105, 25));
    EXPECT_EQ(find<QCheckBox>("Check10")->geometry(), QRect(584, 472, 17, 17));
    EXPECT_EQ(find<QCheckBox>("tax1")->text(), "総額(内税)表示");
}

TEST_F(MainWindowTest, FieldsBehaveAsTheirKind) {
    for (const QString& name : {"合計1", "合計10", "小計", "消費税", "税込合計金額", "印紙額"}) {
        // Computed fields are read-only, tinted with the button colour and right-aligned.
        EXPECT_TRUE(edit(name)->isReadOnly()) << name.toStdString();
        EXPECT_EQ(edit(name)->palette().color(QPalette::Base), edit(name)->palette().color(QPalette::Button));
        EXPECT_TRUE(edit(name)->alignment() & Qt::AlignRight);
    }
    for (const QString& name : {"数量1", "単価7", "税率"})
        EXPECT_TRUE(edit(name)->alignment() & Qt::AlignRight) << name.toStdString();
    EXPECT_FALSE(edit("名称1")->alignment() & Qt::AlignRight);
    // 単価1 takes no input method, so prices arrive as plain keys.
    EXPECT_FALSE(edit("単価1")->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(edit("税込合計金額")->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(edit("年")->toolTip(), "西暦又は元号付で入力できます");
    EXPECT_EQ(find<QPushButton>("計算開始")->toolTip(), "計算を開始します");
    EXPECT_EQ(find<QPushButton>("計算開始")->text(), "計算開始(&com)");
}

TEST_F(MainWindowTest, TypingCountsFullWidthAsTwo) {
    // A full-width character counts as two: 発行先 holds 30 units, 15 あ or 30 a; 年 holds 4, so 平成
    // fits and the digits after it would make 5, while H18 is 3 and 年 would make 5; 数量1 keeps 5
    // digits and 敬称 holds only 御中.
    const struct {
        QString field;
        QString typed;
        QString kept;
    } cases[] = {
        {"発行先", QString(16, QChar(u'あ')), QString(15, QChar(u'あ'))},
        {"発行先", QString(31, QChar(u'a')), QString(30, QChar(u'a'))},
        {"年", "平成18年", "平成"},
        {"年", "H18年", "H18"},
        {"数量1", "123456", "12345"},
        {"敬称", "御中様", "御中"},
        {"名称1", "a😀b€c", "abc"}, // what code page 932 cannot hold is refused
        {"コメント", QString(300, QChar(u'字')), QString(300, QChar(u'字'))},
    };
    for (const auto& c : cases) {
        QLineEdit* field = edit(c.field);
        field->clear();
        testsupport::typeText(field, c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.field.toStdString() << " " << c.typed.toStdString();
        // The slip field with the same name must hold the kept text too; the lambda finds its
        // index by name.
        EXPECT_EQ(session.slip().text(static_cast<SlipField>([&] {
            for (int i = 0; i < kSlipFieldCount; ++i)
                if (fieldName(static_cast<SlipField>(i)) == c.field)
                    return i;
            return 0;
        }())),
                  c.kept);
    }
}

// What a text box keeps of an input method's word, a paste or a key, from the
// text the program put there; the slip follows the box. A character the slip file
// cannot hold is named beside the box, whole; a change cut to the length is not.
TEST_F(MainWindowTest, TextBoxesKeepWhatFits) {
    window.show();
    enum Action { Commit, Paste, Type, Backspace };
    const QString a26(26, QChar(u'a'));
    // 80 units, past 発行先's 30, reachable only by a program write: typing and committing add
    // nothing, Backspace still shortens it, and a replaced selection may use only the units it
    // removed, so 株株 (4) becomes ABCD.
    const QString kabu40(40, QChar(u'株'));
    // With 発行先 at 30 units, 26 a plus 株式 is 30, so 会社 is cut; from 27 units, 株 makes 29 and 式
    // would make 31. 敬称 holds 4: 御 plus a is 3 and 中 would make 5. A selection is removed before
    // the paste is measured, so a selected 御中 leaves room for 様方.
    const struct {
        const char* name;
        QString field;
        QString before;
        int from; // the cursor, or where a selection of `length` starts; -1: at the end
        int length;
        Action action;
        QString input;
        QString kept;
        QString refused; // the character named beside the box, and its code point
        QString codePoint;
    } cases[] = {
        {"word past the limit", "発行先", a26, -1, 0, Commit, "株式会社", a26 + "株式"},
        {"word up to the limit", "発行先", a26, -1, 0, Commit, "株式", a26 + "株式"},
        {"double-byte character straddling the limit", "発行先", a26 + "b", -1, 0, Commit, "株式",
         a26 + "b株"},
        {"no room for a double-byte character", "発行先", a26 + "bcd", -1, 0, Commit, "株", a26 + "bcd"},
        {"word in the middle", "発行先", a26, 2, 0, Commit, "株式会社", "aa株式" + a26.mid(2)},
        {"digits pasted past the limit", "数量1", "", -1, 0, Paste, "123456", "12345"},
        {"twenty 株 pasted into an empty box", "発行先", "", -1, 0, Paste, QString(20, QChar(u'株')),
         QString(15, QChar(u'株'))},
        {"paste straddling the limit", "敬称", "御", -1, 0, Paste, "a中様", "御a"},
        {"paste over a selection", "敬称", "御中", 0, 2, Paste, "様方殿", "様方"},
        {"paste with a character the code page lacks", "発行先", "", -1, 0, Paste, "株😀", "", "😀", "1F600"},
        {"family name pasted", "発行先", "", -1, 0, Paste, "𠮷田", "", "𠮷", "20BB7"},
        {"accented letter typed", "名称1", "", -1, 0, Type, "Café", "Caf", "é", "00E9"},
        {"input method's word", "コメント", "今日は", -1, 0, Commit, "𠮷野家", "今日は", "𠮷", "20BB7"},
        {"zero-width space pasted", "名称1", "", -1, 0, Paste, "a\u200Bb", "", "\u200B", "200B"},
        {"paste that fits", "単価1", "1", -1, 0, Paste, "050", "1050"},
        {"typing one character at the limit", "敬称", "御中", -1, 0, Type, "様", "御中"},
        {"typing into a box over its limit", "発行先", kabu40, -1, 0, Type, "a", kabu40},
        {"word into a box over its limit", "発行先", kabu40, -1, 0, Commit, "株", kabu40},
        {"Backspace in a box over its limit", "発行先", kabu40, -1, 0, Backspace, "", kabu40.chopped(1)},
        {"selection over the limit replaced by no more", "発行先", kabu40, 38, 2, Paste, "ABCDEF",
         kabu40.left(38) + "ABCD"},
        {"single bytes of the Windows table count one", "敬称", "\uF8F0\u0080", -1, 0, Paste,
         "\uF8F1\uF8F2\uF8F3", "\uF8F0\u0080\uF8F1\uF8F2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* box = edit(c.field);
        // A write through the slip puts the text in the box whole, even past the limit, and datare
        // is reset so each case judges only its own change.
        session.slip().setText(slipField(c.field), c.before);
        session.slip().setDatare(QStringLiteral("0"));
        ASSERT_EQ(box->text(), c.before);
        if (c.from >= 0)
            box->setSelection(c.from, c.length);
        // A tip of no consequence, which a refusal replaces (hiding one takes its time).
        QToolTip::showText(box->mapToGlobal(QPoint(0, 0)), QStringLiteral("-"), box);
        switch (c.action) {
        case Commit: {
            // A bare commit event is what an input method sends once a word is chosen.
            QInputMethodEvent commit;
            commit.setCommitString(c.input);
            QApplication::sendEvent(box, &commit);
            break;
        }
        case Paste:
            QGuiApplication::clipboard()->setText(c.input);
            // Ctrl+V pastes through the box's own key handling, so the same limit applies.
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Type:
            testsupport::typeText(box, c.input);
            break;
        case Backspace:
            QTest::keyClick(box, Qt::Key_Backspace);
            break;
        }
        EXPECT_EQ(box->text(), c.kept);
        EXPECT_EQ(session.slip().text(slipField(c.field)), c.kept);
        // A change refused whole leaves the slip unchanged.
        EXPECT_EQ(session.slip().datare(), c.kept == c.before ? "0" : "1");
        EXPECT_EQ(QToolTip::text(), c.refused.isEmpty() ? QStringLiteral("-")
                                                        : "「" + c.refused + "」(U+" + c.codePoint +
                                                              ")は伝票に保存できないため入力できません");
        // No status-bar message goes with any refusal; the tip is the only notice.
        EXPECT_EQ(window.statusBar()->currentMessage(), QString());
    }
}

// The caption of the item panel is drawn whole, as a group box title: the
// window shows exactly what the caption alone paints.
TEST_F(MainWindowTest, TheItemCaptionStandsOnThePanel) {
    QLabel* caption = nullptr;
    // The last label with that text is taken; the test stops if there is none.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->text() == "書類情報")
            caption = label;
    ASSERT_NE(caption, nullptr);
    const QImage alone = caption->grab().toImage();
    // The parent's pixels over the label's rectangle must equal the label painted alone, so
    // nothing of the panel is drawn over or under it; the formats are matched before comparing.
    const QImage inWindow = caption->parentWidget()->grab(caption->geometry()).toImage();
    EXPECT_EQ(inWindow.convertToFormat(alone.format()), alone);
}

TEST_F(MainWindowTest, MirrorsTheSlipBothWays) {
    EXPECT_EQ(session.slip().datare(), "0");
    testsupport::typeText(edit("単価2"), "1050");
    EXPECT_EQ(session.slip().text(単価(2)), "1050");
    // One typed price is enough to turn datare to "1".
    EXPECT_EQ(session.slip().datare(), "1");

    // Program writes are taken whole, beyond the typing limit.
    session.slip().setText(SlipField::発行先, QString(40, QChar(u'株')));
    EXPECT_EQ(edit("発行先")->text(), QString(40, QChar(u'株')));
    session.slip().setCheck(3, true);
    EXPECT_TRUE(find<QCheckBox>("Check3")->isChecked());

    // The click at (8, 8) lands inside the small box so it toggles.
    QTest::mouseClick(find<QCheckBox>("Check5"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(session.slip().check(5));

    // A click on tax1 computes at once.
    EXPECT_EQ(edit("合計2")->text(), "");
    // tax1 starts checked, so this click turns it off and computes; with no valid line 合計2 shows *
    // and the total a no-data text.
    QTest::mouseClick(find<QCheckBox>("tax1"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(session.slip().tax1());
    EXPECT_EQ(edit("合計2")->text(), "*");
    EXPECT_EQ(edit("税込合計金額")->text(), "有効なデータがありません");
    // Clearing a slip whose tax1 is off computes over the half-cleared slip.
    session.クリア();
    EXPECT_TRUE(find<QCheckBox>("tax1")->isChecked());
    EXPECT_EQ(edit("合計2")->text(), "*");
    EXPECT_EQ(edit("印紙額")->text(), "計算不可");
    EXPECT_EQ(session.slip().datare(), "0");
    EXPECT_EQ(edit("発行先")->text(), "");
    EXPECT_EQ(edit("税率")->text(), "5");
}

TEST_F(MainWindowTest, MenusInOrder) {
    QStringList seen;
    for (QAction* top : window.menuBar()->actions()) {
        // Each top menu gives its title, then objectName=text for each item, with - for a
        // separator.
        seen << top->text();
        for (QAction* item : top->menu()->actions())
            seen << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + "=" + item->text());
    }
    const QStringList expected = {
        "ファイル(&File)",
        "新規作成メニュー=新規作成　(&New File)",
        "開くメニュー=ファイルを開く　(File &Open)",
        "保存メニュー=ファイルを保存　(File &Save)",
        "名前を付けて保存メニュー=名前を付けて保存　(Save &As)",
        "-",
        "終了メニュー=ペリドの終了　(&End)",
        "印刷(P&rint)",
        "印刷メニュー=印刷メニューを表示　(Show &Print Menu)",
        "-",
        "印刷設定メニュー=印刷設定　(Print &Config)",
        "-",
        "請求書メニュー=請求書を印刷　(&1)",
        "納品書メニュー=納品書を印刷　(&2)",
        "見積書メニュー=見積書を印刷　(&3)",
        "領収書メニュー=領収書を印刷　(&4)",
        "入金伝票メニュー=入金伝票を印刷　(&5)",
        "出金伝票メニュー=出金伝票を印刷 (&6)",
        "自由印刷メニュー=自由印刷　(&7)",
        "編集(E&dit)",
        "計算開始メニュー=計算開始　(&Computation Starting)",
        "発行者情報メニュー=発行者情報確認/変更　(P&ublisher Information Change / Confirmation)",
        "お支払期限・振込先メニュー=お支払期限・振込先　(Pa&yment Due Date and Bank Account)",
        "ツール(&Tool)",
        "データ変換ツール起動=データ変換 Ver.1/2/3.0/3.1 →　Ver.3.2　(Fi&le Convert)",
        "-",
        "暗号=データファイルの暗号化(E&ncryption of the Data File)",
        "復号=暗号化したデータファイルの復号化(&Decrypt of the Encrypted Data File)",
        "-",
        "現行税制=現行の税制で作成する（インボイス制度・印紙税）(&R)",
        "端数処理=消費税の端数処理（現行の税制）(&K)",
        "-",
        "発行履歴メニュー=発行履歴　(&History)",
        "発行履歴サーバーメニュー=発行履歴のサーバー　(Ledger &Server)...",
        "品目メニュー=品目　(&Items)...",
        "取引先メニュー=取引先　(&Customers)...",
        "ヘルプ(He&lp)",
        "ヘルプメニュー=ヘルプ　(Show &Help)",
        "-",
        "公式webアクセス=ペリド公式Webサイト　(Official Si&te Access)",
        "電子メール送る=開発者に電子メールを送る　(&E-Mail Send to Developer)",
        "-",
        "製品情報メニュー=製品情報　(&About Information)",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(testsupport::childNamed<QAction>(&window, "ヘルプメニュー")->shortcut(),
              QKeySequence(Qt::Key_F1));
    EXPECT_EQ(testsupport::childNamed<QAction>(&window, "発行履歴メニュー")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_H));
}

// The desktop's keys reach the commands from wherever the focus is, a text box included.
TEST_F(MainWindowTest, StandardKeysRunTheFileCommands) {
    window.show();
    // Shortcuts reach the window only while it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct {
        const char* item;
        QKeySequence key;
    } keys[] = {
        {"新規作成メニュー", QKeySequence("Ctrl+N")},
        {"開くメニュー", QKeySequence("Ctrl+O")},
        {"保存メニュー", QKeySequence("Ctrl+S")},
        {"名前を付けて保存メニュー", QKeySequence("Ctrl+Shift+S")},
        {"印刷メニュー", QKeySequence("Ctrl+P")},
        {"終了メニュー", QKeySequence("Ctrl+Q")},
    };
    for (const auto& key : keys)
        EXPECT_EQ(testsupport::childNamed<QAction>(&window, key.item)->shortcut(), key.key) << key.item;

    // With the focus in a text box, the keys must still reach the commands and not stop in the
    // editor.
    edit("発行先")->setFocus();
    platform::FileDialogRequest open;
    open.title = "開く";
    open.filter = "伝票ファイル（*.prf)|*.prf";
    open.flags = platform::HideReadOnlyBox;
    open.reportCancel = false;
    // Cancelled with nullopt, so nothing is opened.
    fileDialogs.expect(testsupport::ScriptedFileDialogs::Kind::Open, open, std::nullopt);
    // First, while the slip is unchanged: Save computes it, which counts as a change.
    QTest::keySequence(&window, QKeySequence("Ctrl+O"));
    EXPECT_TRUE(fileDialogs.done());

    platform::FileDialogRequest save;
    save.title = "保存";
    save.filter = "伝票ファイル（*.prf)|*.prf";
    save.fileName = "無題.prf";
    save.defaultExtension = "prf";
    save.flags = platform::AskBeforeReplacing | platform::HideReadOnlyBox | platform::RefuseReadOnly;
    save.reportCancel = true;
    // Both Save and Save As ask for the name; cancelled here, nothing is written.
    fileDialogs.expect(testsupport::ScriptedFileDialogs::Kind::Save, save, std::nullopt);
    QTest::keySequence(&window, QKeySequence("Ctrl+S"));
    fileDialogs.expect(testsupport::ScriptedFileDialogs::Kind::Save, save, std::nullopt);
    QTest::keySequence(&window, QKeySequence("Ctrl+Shift+S"));
    EXPECT_TRUE(fileDialogs.done());

    // With no valid data, Ctrl+P only informs, under the title 印刷.
    prompter.expectNotice("有効なデータが入力されていないと印刷することはできません。データを入力して下さい",
                          MessageIcon::Information, "印刷");
    QTest::keySequence(&window, QKeySequence("Ctrl+P"));
    EXPECT_TRUE(prompter.done());

    // One typed letter marks the slip changed, so New asks to save; No discards it and clears the
    // box.
    testsupport::typeText(edit("発行先"), "A");
    prompter.expect(
        QStringLiteral("ファイル 無題.prf は最終保存後から更新されています。\r\r変更を保存しますか？"),
        MessageIcon::Warning, MessageButtons::YesNoCancel, MessageAnswer::No);
    QTest::keySequence(&window, QKeySequence("Ctrl+N"));
    EXPECT_EQ(edit("発行先")->text(), "");

    // After Ctrl+N the slip is new and unchanged, so Ctrl+Q closes without a question.
    QTest::keySequence(&window, QKeySequence("Ctrl+Q"));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, TabOrder) {
    QStringList order;
    QWidget* w = edit("年");
    // 74 names: 11 header stops, 10 lines of 4 fields, 税率 and tax1, 7 buttons, 4 totals and 10
    // marks; unfocusable or unnamed widgets are skipped.
    for (int i = 0; i < 11 + 40 + 2 + 7 + 4 + 10; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty())
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order.mid(0, 12), QStringList({"年", "月", "日", "書類種別", "伝票番号", "発行先", "敬称",
                                             "Command1", "科目", "コメント", "Command2", "名称1"}));
    // Index 11 overlaps the first check, joining the header to the line fields.
    EXPECT_EQ(order.mid(11, 5), QStringList({"名称1", "数量1", "単価1", "合計1", "名称2"}));
    // The 40 line fields run from index 11 to 50, so 税率 comes at 51.
    EXPECT_EQ(order.mid(51, 13),
              QStringList({"税率", "tax1", "新規作成ボタン", "開くボタン", "保存", "印刷ボタン", "計算開始",
                           "ヘルプボタン", "終了ボタン", "小計", "消費税", "税込合計金額", "印紙額"}));
    EXPECT_EQ(order.mid(64, 2), QStringList({"Check1", "Check2"}));
    // Check10 is the 74th name, at index 73.
    EXPECT_EQ(order.last(), "Check10");
}

TEST_F(MainWindowTest, StatusBarPanels) {
    QStringList tips;
    // The panels, not the note left of them.
    for (QLabel* panel : window.statusBar()->findChildren<QLabel*>())
        if (panel->objectName() != "お知らせ")
            tips << panel->toolTip();
    // The tips come in the panels' order as children of the status bar.
    EXPECT_EQ(
        tips,
        QStringList(
            {"CAPSキーの状態を表示します", "NumLockキーの状態を表示します", "Insertキーの状態を表示します",
             "Scroll Lockキーの状態を表示します", "かなキーの状態を表示します",
             "現在のローカル日付を表示します", "現在のローカル時刻を表示します",
             "新しい伝票の税率は5%、印紙税は3万円から。ツールメニューの「現行の税制で作成する（インボイ"
             "ス制度・印紙税）」で現行の税制に切り替えられます"}));
    EXPECT_EQ(window.statusBar()->objectName(), "StatusBar1");
}

TEST_F(MainWindowTest, ClosingAChangedSlipAsks) {
    window.show();
    testsupport::typeText(edit("発行先"), "A");
    prompter.expect(
        QStringLiteral("ファイル 無題.prf は最終保存後から更新されています。\r\r変更を保存しますか？"),
        MessageIcon::Warning, MessageButtons::YesNoCancel, MessageAnswer::Cancel);
    // Cancel keeps the window open with the change still in it.
    QTest::mouseClick(find<QPushButton>("終了ボタン"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());

    prompter.expect(
        QStringLiteral("ファイル 無題.prf は最終保存後から更新されています。\r\r変更を保存しますか？"),
        MessageIcon::Warning, MessageButtons::YesNoCancel, MessageAnswer::No);
    // No closes without writing the slip.
    testsupport::childNamed<QAction>(&window, "終了メニュー")->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, PrintConfigShowsThePrinterDialog) {
    printers.expectDialog("印刷設定", 0xC000C, false);
    // One printer dialog is queued, and triggering the menu item must consume it.
    testsupport::childNamed<QAction>(&window, "印刷設定メニュー")->trigger();
}

TEST_F(MainWindowTest, ComputeFillsTheTotals) {
    // Three at 1,050 and one non-taxable 500, first tax-exclusive, then inclusive.
    testsupport::typeText(edit("数量1"), "3");
    testsupport::typeText(edit("単価1"), "1,050");
    testsupport::typeText(edit("数量2"), "1");
    testsupport::typeText(edit("単価2"), "500");
    QTest::mouseClick(find<QCheckBox>("Check2"), Qt::LeftButton, {}, QPoint(8, 8));
    // tax1 starts checked, so this click turns it off and computes tax on top.
    QTest::mouseClick(find<QCheckBox>("tax1"), Qt::LeftButton, {}, QPoint(8, 8));
    const auto shown = [this] {
        QStringList texts;
        for (const QString& name : {"合計1", "合計2", "合計3", "小計", "消費税", "税込合計金額", "印紙額"})
            texts << edit(name)->text();
        return texts;
    };
    // 3 × 1,050 = 3,150 taxable; 5% of it is 157.5, shown as 158; 3,650 + 158 = 3,808. The stamp
    // shows 非課税.
    EXPECT_EQ(shown(), QStringList({"3,150", "500", "*", "3,650", "158", "3,808", "非課税"}));

    QTest::mouseClick(find<QCheckBox>("tax1"), Qt::LeftButton, {}, QPoint(8, 8));
    // Tax-inclusive: the tax inside 3,150 is 3,150 × 5 / 105 = 150, the total stays 3,650, and 小計
    // shows *.
    EXPECT_EQ(shown(), QStringList({"3,150", "500", "*", "*", "150", "3,650", "非課税"}));

    // Compute asks about an impossible month; No stops and keeps the stamp duty.
    testsupport::typeText(edit("月"), "13");
    testsupport::typeText(edit("日"), "1");
    prompter.expect("月又は日におかしい数値が指定されています。続行しますか？", MessageIcon::Warning,
                    MessageButtons::YesNo, MessageAnswer::No);
    QTest::mouseClick(find<QPushButton>("計算開始"), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList({"3,150", "500", "*", "処理は取り消されました", "処理は取り消されました",
                                    "処理は取り消されました", "非課税"}));
    // calcCancelled records the refusal; a later completed run sets it back to 0.
    EXPECT_EQ(session.vars().calcCancelled, 1);

    prompter.expect("月又は日におかしい数値が指定されています。続行しますか？", MessageIcon::Warning,
                    MessageButtons::YesNo, MessageAnswer::Yes);
    testsupport::childNamed<QAction>(&window, "計算開始メニュー")->trigger();
    EXPECT_EQ(edit("税込合計金額")->text(), "3,650");
    EXPECT_EQ(session.vars().calcCancelled, 0);
}

// A file handed over by a later start waits while a dialog of the window is open: the
// slip under the dialog does not change; it opens once the dialog has closed.
TEST_F(MainWindowTest, AHandedFileWaitsForTheOpenDialog) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.prf");
    // A version row, then the text that shows up in 名称1; the loop fills rows 3 to 74, with 0 in
    // row 63 and from row 65 on, and the rest empty.
    QByteArray bytes = "4.01.0816\r\nhanded\r\n";
    for (int line = 3; line <= 74; ++line)
        bytes += (line == 63 || line >= 65 ? "0" : "") + QByteArray("\r\n");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    window.show();
    QDialog dialog(&window);
    QString titleUnderDialog;
    // Runs inside dialog.exec's loop, so the file is handed over while the dialog is modal.
    QTimer::singleShot(0, [&] {
        window.openHandedFile(other);
        // Gives a pending open 600 ms to act while the dialog is still up.
        QTest::qWait(600);
        titleUnderDialog = window.windowTitle();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(titleUnderDialog, "無題.prf　-　ペリド　V 4.20.0000");
    // QTRY_COMPARE waits until the deferred open shows the file's path in the title.
    QTRY_COMPARE(window.windowTitle(), other + "　-　ペリド　V 4.20.0000");
    EXPECT_EQ(edit("名称1")->text(), "handed");

    // Nothing handed over: the window only comes forward.
    window.openHandedFile(QString());
    EXPECT_EQ(window.windowTitle(), other + "　-　ペリド　V 4.20.0000");
}

// Tools' choice of today's rules: stored at once, shown in the status bar, and in force
// for the next new slip and calculation.
TEST_F(MainWindowTest, TodaysRulesChoice) {
    window.show();
    QAction* rules = testsupport::childNamed<QAction>(&window, "現行税制");
    auto* panel = window.statusBar()->findChild<QLabel*>("現行税制表示");
    ASSERT_TRUE(rules && panel);
    EXPECT_TRUE(rules->isCheckable());
    EXPECT_FALSE(rules->isChecked());
    // Off, the panel names the rules in effect and where to change them.
    EXPECT_TRUE(panel->isVisible());
    // Off is the state with no stored choice.
    EXPECT_EQ(panel->text(), "旧税制（5%・印紙税3万円以上）で作成");
    EXPECT_TRUE(
        panel->toolTip().contains("ツールメニューの「現行の税制で作成する（インボイス制度・印紙税）」"));

    // An untouched new slip takes the new slip's rate at once, and stays unchanged.
    rules->trigger();
    EXPECT_EQ(edit("税率")->text(), "10");
    EXPECT_EQ(session.slip().datare(), "0");
    rules->trigger();
    EXPECT_EQ(edit("税率")->text(), "5");
    EXPECT_EQ(session.slip().datare(), "0");

    const auto stampFor = [this](const char* price) {
        edit("数量1")->clear();
        testsupport::typeText(edit("数量1"), "1");
        edit("単価1")->clear();
        testsupport::typeText(edit("単価1"), price);
        window.計算開始処理();
        return edit("印紙額")->text();
    };
    // Under the old rules 40,000 is over the 30,000 that the status tip names, so a stamp of 200
    // is shown.
    EXPECT_EQ(stampFor("40000"), "200");

    // A slip with entries: the user is asked; No keeps its rate, Yes gives it 10 %.
    const QString question = "現行の税制で作成します。開いている伝票の税率を10%にしますか？";
    // No keeps this slip at 5%, while the choice is stored and shown at once.
    prompter.expect(question, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::No);
    rules->trigger();
    EXPECT_TRUE(rules->isChecked());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->text(), "現行の税制で作成");
    EXPECT_EQ(settings.read("perido", "Setting", "currentrules"), "1");
    EXPECT_EQ(stampFor("40000"), "非課税");
    EXPECT_EQ(edit("税率")->text(), "5");
    session.クリア();
    // The new slip after クリア takes 10%.
    EXPECT_EQ(edit("税率")->text(), "10");

    rules->trigger();
    edit("税率")->clear();
    // Off again, then typing 8 makes the rate an entry, so turning the rules on must ask.
    testsupport::typeText(edit("税率"), "8");
    prompter.expect(question, MessageIcon::Question, MessageButtons::YesNo, MessageAnswer::Yes);
    rules->trigger();
    EXPECT_EQ(edit("税率")->text(), "10");
    // Yes sets 10% and marks the slip changed.
    EXPECT_EQ(session.slip().datare(), "1");

    // Turning them off leaves a slip with entries as it is.
    rules->trigger();
    EXPECT_FALSE(rules->isChecked());
    EXPECT_EQ(panel->text(), "旧税制（5%・印紙税3万円以上）で作成");
    EXPECT_EQ(edit("税率")->text(), "10");
    EXPECT_EQ(settings.read("perido", "Setting", "currentrules"), "0");
    session.クリア();
    EXPECT_EQ(edit("税率")->text(), "5");
}

// A window opened with the choice stored shows it from the start.
TEST(MainWindowRules, StoredChoiceShowsAtStart) {
    testsupport::MemorySettingsStore settings;
    // The choice is in settings before the window exists, so the window must read it when it
    // starts.
    settings.write("perido", "Setting", "currentrules", "1");
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    SlipSession session{prompter, settings};
    MainWindow window{session, fileDialogs, printers};
    ASSERT_TRUE(session.load(QString()));
    window.show();
    EXPECT_TRUE(testsupport::childNamed<QAction>(&window, "現行税制")->isChecked());
    EXPECT_TRUE(window.statusBar()->findChild<QLabel*>("現行税制表示")->isVisible());
    EXPECT_EQ(window.findChild<QLineEdit*>("税率")->text(), "10");
}

// Under today's rules each line's mark has three states, set by mouse and by the space
// key, each with its tip; under the program's own rules it is the two-state box, yet a
// reduced line keeps its mark and shows it.
TEST_F(MainWindowTest, LineTaxMarks) {
    window.show();
    auto* box = find<QCheckBox>("Check2");
    // Under the program's own rules the mark has no tip and two states.
    EXPECT_TRUE(box->toolTip().isEmpty());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(session.slip().lineTax(2), LineTax::NonTaxable);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(session.slip().lineTax(2), LineTax::Standard);

    // The marks clicked count as entries: the slip's rate is asked about and kept.
    prompter.expect("現行の税制で作成します。開いている伝票の税率を10%にしますか？", MessageIcon::Question,
                    MessageButtons::YesNo, MessageAnswer::No);
    testsupport::childNamed<QAction>(&window, "現行税制")->trigger();
    // From Standard, each click steps through Reduced, NonTaxable and Standard, and the tip names
    // the new state.
    const QString expected[] = {"軽減税率", "対象外", "標準税率"};
    const LineTax states[] = {LineTax::Reduced, LineTax::NonTaxable, LineTax::Standard};
    EXPECT_EQ(box->toolTip(), "標準税率");
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
        EXPECT_EQ(session.slip().lineTax(2), states[i]);
        EXPECT_EQ(box->toolTip(), expected[i]);
    }
    box->setFocus();
    // Space advances the same cycle, here from Standard to Reduced.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(session.slip().lineTax(2), LineTax::Reduced);
    // The reduced state is drawn unlike the other two.
    const QImage reduced = box->grab().toImage();
    session.slip().setLineTax(2, LineTax::NonTaxable);
    EXPECT_NE(box->grab().toImage(), reduced);
    session.slip().setLineTax(2, LineTax::Standard);
    EXPECT_NE(box->grab().toImage(), reduced);

    // Back to the program's own rules: the reduced line read from a file keeps its mark.
    session.slip().setLineTax(4, LineTax::Reduced);
    testsupport::childNamed<QAction>(&window, "現行税制")->trigger();
    auto* four = find<QCheckBox>("Check4");
    // A reduced line shows as partly checked with its tip, and the slip keeps Reduced.
    EXPECT_EQ(four->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(four->toolTip(), "軽減税率");
    EXPECT_EQ(find<QCheckBox>("Check5")->toolTip(), "");
    EXPECT_EQ(session.slip().lineTax(4), LineTax::Reduced);
}

TEST_F(MainWindowTest, RoundingChoiceBesideTheRules) {
    QMenu* rounding = window.findChild<QMenu*>("端数処理メニュー");
    ASSERT_TRUE(rounding);
    // The rounding menu is enabled only under today's rules.
    EXPECT_FALSE(rounding->isEnabled());
    testsupport::childNamed<QAction>(&window, "現行税制")->trigger();
    EXPECT_TRUE(rounding->isEnabled());
    EXPECT_TRUE(testsupport::childNamed<QAction>(&window, "端数処理四捨五入")->isChecked());
    // The choices exclude each other; Down is stored as "1".
    testsupport::childNamed<QAction>(&window, "端数処理切り捨て")->trigger();
    EXPECT_TRUE(testsupport::childNamed<QAction>(&window, "端数処理切り捨て")->isChecked());
    EXPECT_FALSE(testsupport::childNamed<QAction>(&window, "端数処理四捨五入")->isChecked());
    EXPECT_EQ(session.taxRounding(), TaxRounding::Down);
    EXPECT_EQ(settings.read("perido", "Setting", "taxrounding"), "1");

    // 3 × 1,050 at 10 %, 315 of tax either way; 1 × 1,005: 100.5, down to 100.
    testsupport::typeText(edit("数量1"), "1");
    testsupport::typeText(edit("単価1"), "1005");
    // tax1 off computes tax on top of the price.
    QTest::mouseClick(find<QCheckBox>("tax1"), Qt::LeftButton, {}, QPoint(8, 8));
    // The rate is set through the slip so that the 10% rounding shows.
    session.slip().setText(SlipField::税率, "10");
    window.計算開始処理();
    EXPECT_EQ(edit("消費税")->text(), "100");
    testsupport::childNamed<QAction>(&window, "端数処理切り上げ")->trigger();
    window.計算開始処理();
    // Rounding up turns the same 100.5 into 101.
    EXPECT_EQ(edit("消費税")->text(), "101");
}
