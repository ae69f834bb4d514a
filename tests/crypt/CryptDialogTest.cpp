/*
 * Drives the window that encrypts and decrypts slip files through its widgets, with scripted fakes
 * standing in for file dialogs, message boxes and settings. Each fake is told beforehand which
 * request it will see and how to answer, and the click that opens the dialog or message consumes
 * that expectation. Every expect call therefore comes before its click, and prompter.done()
 * confirms that nothing queued was left over. A parameterized fixture runs the layout, naming,
 * button-state and full-run checks once per direction. Standalone tests cover the format choice,
 * failures, key checks, RC4 files, cancellable key derivation and opening from the main window.
 */
#include "crypt/windows/CryptDialog.h"
#include "tests/support/AccessibleBoxes.h"

#include "crypt/CryptStartProcedure.h"
#include "crypt/PcfFormat.h"
#include "crypt/StrongCryptFile.h"

#include "app/windows/MainWindow.h"
#include "slip/SlipSession.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TypeText.h"
#include "tests/support/WidgetCaption.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using cipher::CryptDialog;
using cipher::CryptDirection;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::ScriptedFileDialogs;
using namespace crypttest;
using testsupport::captionOf;

namespace {

// Builds the expected file-dialog request from a title, a "description|pattern" filter and an
// optional proposed name; every dialog in these tests expects the same flags value, since all are
// built here.
platform::FileDialogRequest request(const char* title, const char* filter,
                                    const QString& fileName = QString()) {
    platform::FileDialogRequest r;
    r.title = QString::fromUtf8(title);
    r.filter = QString::fromUtf8(filter);
    r.fileName = fileName;
    r.flags = 4;
    return r;
}

// The destination's dialog proposes the source's name with the destination's extension.
platform::FileDialogRequest destinationRequest(CryptDirection direction, const QString& source) {
    // The proposed name comes from CryptStartProcedure::proposedDestination, so the expectation
    // follows that naming rule instead of fixing a path.
    const bool encrypting = direction == CryptDirection::Encrypt;
    platform::FileDialogRequest r =
        request("保存", encrypting ? "暗号済み伝票ファイル（*.pcf)|*.pcf" : "伝票ファイル（*.prf)|*.prf",
                cipher::CryptStartProcedure::proposedDestination(direction, source));
    // defaultExtension lets a name typed without an extension gain one; the pass phrase test
    // answers with a bare name and expects .pcf added.
    r.defaultExtension = encrypting ? "pcf" : "prf";
    // reportCancel is set only on the save dialog, whose cancel the window answers by leaving the
    // destination box empty.
    r.reportCancel = true;
    return r;
}

// Each test gets one window of the parameter's direction, wired to the fixture's own scripted
// prompter, file dialogs and settings.
class CryptDialogTest : public ::testing::TestWithParam<CryptDirection> {
protected:
    bool encrypting() const { return GetParam() == CryptDirection::Encrypt; }
    // Finds a child widget by object name and casts it to Widget: QWidget unless a test needs a
    // line edit, radio button or label.
    template <typename Widget = QWidget> Widget* control(const char* name) {
        return testsupport::childNamed<Widget>(&window_, QString::fromUtf8(name));
    }
    // Command3 is the start button, captioned 暗号化開始 or 復号化開始 by direction.
    bool startEnabled() { return control("Command3")->isEnabled(); }
    // Queues the dialog the click is expected to open, together with its answer, before clicking,
    // because the window consults the dialog service while handling the click.
    void choose(const char* button, ScriptedFileDialogs::Kind kind, const platform::FileDialogRequest& r,
                const QString& answer) {
        dialogs_.expect(kind, r, answer);
        QTest::mouseClick(control(button), Qt::LeftButton);
    }
    // The source filter is the opposite of the destination's: plain slip files when encrypting,
    // encrypted ones when decrypting.
    void chooseSource(const QString& path) {
        choose("Command1", ScriptedFileDialogs::Kind::Open,
               request("開く",
                       encrypting() ? "伝票ファイル（*.prf)|*.prf" : "暗号済み伝票ファイル（*.pcf)|*.pcf"),
               path);
    }
    // The expected proposal is built from Text1's current text, so the source must be chosen first
    // for the request to match.
    void chooseDestination(const QString& path) {
        choose("Command2", ScriptedFileDialogs::Kind::Save,
               destinationRequest(GetParam(), control<QLineEdit>("Text1")->text()), path);
    }
    // The pass phrase, typed twice when encrypting.
    void typeKey(const QString& passPhrase) {
        testsupport::typeText(control("key1"), passPhrase);
        if (encrypting())
            testsupport::typeText(control("key1Again"), passPhrase);
    }

    testsupport::ScriptedPrompter prompter_;
    ScriptedFileDialogs dialogs_;
    testsupport::MemorySettingsStore settings_;
    // Declared last because members are built in declaration order: the prompter, dialogs and
    // settings the window is built from must already exist, and they are destroyed only after it.
    CryptDialog window_{GetParam(), prompter_, dialogs_, settings_};
};

// A screen reader hears each box by the caption beside it or the option that turns it on.
TEST_P(CryptDialogTest, EveryBoxHasItsOwnName) {
    EXPECT_EQ(testsupport::expectNamedBoxes(&window_), encrypting() ? 10 : 7);
    const QStringList expected = {encrypting() ? "暗号元データファイル" : "暗号データファイル",
                                  encrypting() ? "暗号先データファイル" : "復号先データファイル",
                                  "パスワード", "キーファイル"};
    // Paired by index with expected, so both lists must keep the same length and order; key1Again
    // exists only in the encrypt window and is checked separately.
    const QStringList boxes = {"Text1", "Text2", "key1", "keyfile"};
    for (int i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(testsupport::spokenName(control(boxes[i].toUtf8().constData())), expected[i]);
    if (encrypting())
        EXPECT_EQ(testsupport::spokenName(control("key1Again")), "パスワード（確認）");
}

TEST_P(CryptDialogTest, LaysOutEveryControlAsDesigned) {
    // One designed control: its object name, its geometry in pixels and the caption captionOf
    // reads, which is empty for images and input boxes.
    struct Control {
        const char* name;
        QRect pixels; // an empty size: sized to the content
        const char* caption;
    };
    std::vector<Control> controls;
    if (encrypting()) {
        EXPECT_EQ(window_.objectName(), "暗号化");
        EXPECT_EQ(window_.windowTitle(), "ペリド　-　データ暗号処理");
        // Three rows taller than the earlier builds' window, for the format and the 確認 box.
        EXPECT_EQ(window_.size(), QSize(584, 509));
        controls = {
            {"Image2", {16, 16, 32, 32}, ""},
            {"Label6", {48, 16, 0, 0}, "→"},
            {"Image1", {80, 16, 32, 32}, ""},
            {"Label1", {152, 24, 161, 25}, "ファイルの暗号化"},
            {"Label5",
             {24, 72, 537, 41},
             "！注意！　この機能を利用した場合に復号できなくなったりしても開発者は一切責任を負いません。自己"
             "責任にお"
             "いて使用して下さい。データファイルを暗号化した場合、暗号キーを忘失するとたとえ開発者でもデータ"
             "を復号す"
             "ることはできません。"},
            {"Label2", {16, 136, 0, 0}, "暗号元データファイル"},
            {"Text1", {144, 136, 369, 18}, ""},
            {"Command1", {520, 136, 57, 17}, "参照(&I)"},
            {"Label3", {16, 168, 0, 0}, "暗号先データファイル"},
            {"Text2", {144, 168, 369, 18}, ""},
            {"Command2", {520, 168, 57, 17}, "参照(&O)"},
            {"Image3", {16, 192, 32, 32}, ""},
            {"Label4", {56, 200, 0, 0}, "暗号キー"},
            {"pass", {144, 200, 0, 0}, "キー入力（パスワード）"},
            {"key1", {144, 232, 433, 18}, ""},
            {"Label7", {104, 258, 0, 0}, "確認"},
            {"key1Again", {144, 256, 433, 18}, ""},
            {"file", {144, 296, 0, 0}, "キーファイル使用"},
            {"Command5", {296, 296, 161, 17}, "キーファイルを自動生成"},
            {"keyfile", {144, 328, 369, 18}, ""},
            {"Command6", {520, 328, 57, 17}, "参照"},
            {"formatLabel", {56, 352, 0, 0}, "暗号の形式"},
            {"formatStrong", {144, 352, 0, 0}, "新形式（推奨）"},
            {"formatLegacy", {296, 352, 0, 0}, "旧版互換"},
            {"formatNote",
             {56, 376, 521, 17},
             "旧版互換はのぞき見を防ぐだけで、解読・改ざん・キーの誤りは防げません。"},
            {"Check1", {32, 416, 353, 17}, "暗号化終了後、暗号元ファイルを削除する場合はチェック(&Y)"},
            {"Command3", {128, 456, 129, 25}, "暗号化開始(&S)"},
            {"Command4", {304, 456, 129, 25}, "閉じる(&Close)"},
        };
        EXPECT_DOUBLE_EQ(control("Label1")->font().pointSizeF(), 14.25);
    } else {
        EXPECT_EQ(window_.objectName(), "復号化");
        EXPECT_EQ(window_.windowTitle(), "ペリド　-　データ復号処理");
        // A row taller than the earlier builds' window, for the format of the chosen file.
        EXPECT_EQ(window_.size(), QSize(596, 437));
        controls = {
            {"Image1", {8, 16, 32, 32}, ""},
            {"Label6", {40, 24, 0, 0}, "→"},
            {"Image2", {72, 16, 32, 32}, ""},
            {"Label1", {144, 24, 201, 25}, "ファイルの復号化"},
            {"Label5",
             {24, 64, 553, 41},
             // What a wrong key does depends on the format of the file, which is shown once chosen.
             "！注意！　暗号キーを忘失している場合、たとえ開発者でもデータを復号することはできません。"},
            {"Label2", {16, 120, 0, 0}, "暗号データファイル"},
            {"Text1", {144, 120, 369, 18}, ""},
            {"Command1", {520, 120, 57, 17}, "参照(&I)"},
            {"Label3", {16, 152, 0, 0}, "復号先データファイル"},
            {"Text2", {144, 152, 369, 18}, ""},
            {"Command2", {520, 152, 57, 17}, "参照(&O)"},
            {"Image3", {16, 176, 32, 32}, ""},
            {"Label4", {56, 184, 0, 0}, "暗号キー"},
            {"pass", {144, 184, 0, 0}, "キー入力（パスワード）"},
            {"key1", {144, 216, 433, 18}, ""},
            {"file", {144, 256, 0, 0}, "キーファイル使用"},
            {"keyfile", {144, 288, 369, 18}, ""},
            {"Command6", {520, 288, 57, 17}, "参照"},
            {"formatLabel", {16, 312, 0, 0}, "暗号ファイルの形式"},
            {"sourceFormat", {144, 312, 433, 17}, ""},
            {"Check1", {24, 336, 409, 17}, "復号化終了後、暗号ファイルを削除する場合はチェック(&Y)"},
            {"Command3", {128, 368, 129, 25}, "復号化開始(&S)"},
            {"Command4", {312, 368, 129, 25}, "閉じる(&Close)"},
        };
        // The decrypt window has no key-file generator button at all, not merely a hidden one.
        EXPECT_EQ(window_.findChild<QWidget*>("Command5"), nullptr);
        EXPECT_DOUBLE_EQ(control("Label1")->font().pointSizeF(), 15.75);
    }
    // Equal minimum and maximum sizes keep the window at its designed size, so it cannot be
    // resized.
    EXPECT_EQ(window_.minimumSize(), window_.maximumSize());
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* widget = control(c.name);
        ASSERT_NE(widget, nullptr);
        // For an empty rect only the top-left corner is compared, e.g. Label2 at (16, 136), since
        // such a control is sized by its text.
        if (c.pixels.isEmpty())
            EXPECT_EQ(widget->pos(), c.pixels.topLeft());
        else
            EXPECT_EQ(widget->geometry(), c.pixels);
        // captionOf gives the text shown on the widget, so images and input boxes expect "".
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(c.caption));
    }
    EXPECT_TRUE(control("Label1")->font().bold());
    EXPECT_DOUBLE_EQ(control("Label6")->font().pointSizeF(), 20.25);
    EXPECT_EQ(control("Label5")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(control<QLabel>("Image3")->pixmap().isNull());

    // Initial states.
    EXPECT_TRUE(control<QRadioButton>("pass")->isChecked());
    // Pass-phrase mode starts selected, which is why the key-file box and its browse button start
    // disabled and start stays off until paths and a key exist.
    EXPECT_FALSE(control<QRadioButton>("file")->isChecked());
    EXPECT_TRUE(control("key1")->isEnabled());
    EXPECT_FALSE(control("keyfile")->isEnabled());
    EXPECT_FALSE(control("Command6")->isEnabled());
    if (encrypting())
        EXPECT_FALSE(control("Command5")->isEnabled());
    EXPECT_FALSE(control("Command3")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("Check1")->isChecked());
    // The path boxes are read-only, so a path can only arrive through the browse buttons' dialogs.
    for (const char* path : {"Text1", "Text2", "keyfile"})
        EXPECT_TRUE(control<QLineEdit>(path)->isReadOnly()) << path;
    auto* key1 = control<QLineEdit>("key1");
    EXPECT_EQ(key1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, key1), '*');
    // Both key boxes hide what is typed behind '*' and do not accept input-method composition.
    EXPECT_FALSE(key1->testAttribute(Qt::WA_InputMethodEnabled));
    if (encrypting()) {
        auto* again = control<QLineEdit>("key1Again");
        EXPECT_EQ(again->echoMode(), QLineEdit::Password);
        EXPECT_EQ(again->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, again), '*');
        EXPECT_FALSE(again->testAttribute(Qt::WA_InputMethodEnabled));
    }
}

// The start button follows whichever field changed last, as the windows always did.
TEST_P(CryptDialogTest, StartButtonFollowsTheLastChange) {
    // Typing into key1 makes the window check the paths as well, and both are still empty, so
    // start stays off.
    window_.show();
    auto* key1 = control<QLineEdit>("key1");
    QTest::keyClicks(key1, "k");
    EXPECT_FALSE(startEnabled()) << "no paths yet";
    // Clicking the already-checked pass option re-checks key1's text alone, so start turns on
    // while both paths are still empty.
    QTest::mouseClick(control("pass"), Qt::LeftButton);
    EXPECT_TRUE(startEnabled()) << "pass looks at key1 alone";

    // Choosing the source re-checks with the destination still empty and turns start off again;
    // choosing the destination then turns it on.
    chooseSource("/data/a");
    EXPECT_FALSE(startEnabled());
    chooseDestination("/data/b");
    EXPECT_TRUE(startEnabled());
    key1->clear();
    EXPECT_FALSE(startEnabled());

    // Key-file mode disables key1 and enables the key-file box and its browse button, plus the
    // generator when encrypting; with no key file yet, start is off.
    QTest::mouseClick(control("file"), Qt::LeftButton);
    EXPECT_FALSE(control<QRadioButton>("pass")->isChecked());
    EXPECT_FALSE(key1->isEnabled());
    EXPECT_TRUE(control("keyfile")->isEnabled());
    EXPECT_TRUE(control("Command6")->isEnabled());
    if (encrypting())
        EXPECT_TRUE(control("Command5")->isEnabled());
    EXPECT_FALSE(startEnabled());
    // Choosing a key file re-checks on keyfile's text and turns start on.
    choose("Command6", ScriptedFileDialogs::Kind::Open,
           request("キーファイルを開く", "キーファイル（*.pkf)|*.pkf"), "/data/k.pkf");
    EXPECT_TRUE(startEnabled());
    // The key file dialog starts from the current key file; cancelling keeps it.
    choose("Command6", ScriptedFileDialogs::Kind::Open,
           request("キーファイルを開く", "キーファイル（*.pkf)|*.pkf", "/data/k.pkf"), "/data/k.pkf");
    EXPECT_EQ(control<QLineEdit>("keyfile")->text(), "/data/k.pkf");

    // Back in pass mode, the check is on the emptied key1, while the key-file path stays for a
    // later switch.
    QTest::mouseClick(control("pass"), Qt::LeftButton);
    EXPECT_FALSE(control("keyfile")->isEnabled());
    EXPECT_FALSE(control("Command6")->isEnabled());
    EXPECT_TRUE(key1->isEnabled());
    EXPECT_FALSE(startEnabled()) << "key1 is empty";
    EXPECT_EQ(control<QLineEdit>("keyfile")->text(), "/data/k.pkf");
}

// One run through the window: the key is cleared afterwards, the paths and the window stay.
TEST_P(CryptDialogTest, RunClearsTheKeyAndKeepsThePaths) {
    // QTemporaryDir removes its folder and everything in it when the test ends.
    QTemporaryDir dir;
    const QByteArray plain = slipFile();
    const QString source = dir.filePath(encrypting() ? "a.prf" : "a.pcf");
    const QString destination = dir.filePath(encrypting() ? "a.pcf" : "a.prf");
    // Decrypting needs an encrypted source, made here from a plain slip file by clsCryptFile with
    // the same pass phrase the test types later.
    if (encrypting()) {
        writeBytes(source, plain);
    } else {
        writeBytes(dir.filePath("plain.prf"), plain);
        cipher::clsCryptFile cipher(prompter_, sharedKeys());
        cipher.setInFile(dir.filePath("plain.prf"));
        cipher.setOutFile(source);
        cipher.setPassword(QStringLiteral("秘密の合言葉"));
        ASSERT_TRUE(cipher.Encrypt());
    }
    window_.show();
    chooseSource(source);
    chooseDestination(destination);
    typeKey(QStringLiteral("秘密の合言葉"));
    // Ticking Check1 sets deleteSource, which the confirmation and the success notice both
    // reflect.
    QTest::mouseClick(control("Check1"), Qt::LeftButton);
    ASSERT_TRUE(startEnabled());

    // The caption is kept to show that the run leaves the window's title unchanged; the start
    // procedure below is built with the same caption.
    const QString caption = window_.windowTitle();
    cipher::clsCryptFile unused(prompter_, sharedKeys());
    // CryptStartProcedure builds the confirmation from a request equal to what the window should
    // gather, so the expected text follows its wording rather than a copy of it.
    const cipher::CryptStartProcedure procedure(GetParam(), prompter_, unused, caption);
    cipher::CryptRequest expected;
    expected.source = source;
    expected.destination = destination;
    expected.passPhrase = QStringLiteral("秘密の合言葉");
    expected.deleteSource = true;
    // Answering Yes lets the run go ahead; the notice that follows names the direction and whether
    // the source was deleted.
    prompter_.expect(procedure.confirmation(expected), MessageIcon::Information, MessageButtons::YesNo,
                     MessageAnswer::Yes);
    prompter_.expectNotice(
        encrypting()
            ? "暗号化は成功しました。暗号元ファイルは削除されました。暗号キーを忘失しないようにご注意下さい。"
            : "復号化は成功しました。暗号ファイルは削除されました。",
        MessageIcon::Information, encrypting() ? "暗号化完了" : "復号化完了");
    QTest::mouseClick(control("Command3"), Qt::LeftButton);
    EXPECT_TRUE(prompter_.done());

    // With no format picked, the encrypt window writes the new format, whose files begin with that
    // header line; decrypting must give back the slip bytes unchanged.
    if (encrypting())
        EXPECT_TRUE(readBytes(destination).startsWith("PERIDO-PCF\r\n")) << "the new format by default";
    else
        EXPECT_EQ(readBytes(destination), plain);
    EXPECT_FALSE(QFile::exists(source));
    // After a run both key boxes are emptied, which turns start off, while the paths remain for
    // another run.
    EXPECT_TRUE(control<QLineEdit>("key1")->text().isEmpty());
    if (encrypting())
        EXPECT_TRUE(control<QLineEdit>("key1Again")->text().isEmpty());
    EXPECT_FALSE(startEnabled());
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), source);
    EXPECT_EQ(control<QLineEdit>("Text2")->text(), destination);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(caption, window_.windowTitle());

    // Command4 closes the window, which leaves it hidden.
    QTest::mouseClick(control("Command4"), Qt::LeftButton);
    EXPECT_FALSE(window_.isVisible());
}

// The name generator labels the two instances Encrypt and Decrypt in test output instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Windows, CryptDialogTest,
                         ::testing::Values(CryptDirection::Encrypt, CryptDirection::Decrypt),
                         [](const auto& info) {
                             return std::string(info.param == CryptDirection::Encrypt ? "Encrypt"
                                                                                      : "Decrypt");
                         });

// The confirmation the start procedure shows for a request.
QString confirmationFor(CryptDirection direction, const QString& source, const QString& destination,
                        const QString& passPhrase, const QString& keyFile = QString(),
                        bool deleteSource = false) {
    // A throwaway prompter and cipher object are enough here, since only the text confirmation()
    // builds is used; keyFileMode follows whether a key file was given.
    testsupport::ScriptedPrompter unusedPrompter;
    cipher::clsCryptFile unused(unusedPrompter, sharedKeys());
    cipher::CryptRequest request;
    request.source = source;
    request.destination = destination;
    request.keyFileMode = !keyFile.isEmpty();
    request.passPhrase = passPhrase;
    request.keyFile = keyFile;
    request.deleteSource = deleteSource;
    return cipher::CryptStartProcedure(direction, unusedPrompter, unused, QString()).confirmation(request);
}

// The encrypt window's format: the new one until the user picks another, which
// the next window remembers; each writes its own format.
TEST(CryptWindowFormats, TheChoiceIsRememberedAndWritesThatFormat) {
    QTemporaryDir dir;
    const QByteArray plain = slipFile();
    writeBytes(dir.filePath("a.prf"), plain);
    testsupport::MemorySettingsStore settings;
    // Both passes share one settings store. The first window starts on the new format and picks
    // the old one. The second window starts on that remembered old format and picks the new one,
    // which is what the settings hold at the end.
    for (const auto& [pick, format] : {std::pair{"formatLegacy", cipher::PcfFormat::Legacy},
                                       std::pair{"formatStrong", cipher::PcfFormat::Strong}}) {
        SCOPED_TRACE(pick);
        const QString output = dir.filePath(QString::fromLatin1(pick) + ".pcf");
        testsupport::ScriptedPrompter prompter;
        ScriptedFileDialogs dialogs;
        {
            CryptDialog window(CryptDirection::Encrypt, prompter, dialogs, settings);
            window.show();
            // formatStrong is expected checked only in the first pass, before any choice was
            // stored.
            const bool firstWindow = format == cipher::PcfFormat::Legacy;
            EXPECT_EQ(testsupport::childNamed<QRadioButton>(&window, "formatStrong")->isChecked(),
                      firstWindow);
            QTest::mouseClick(testsupport::childNamed<QWidget>(&window, QString::fromLatin1(pick)),
                              Qt::LeftButton);
            EXPECT_TRUE(
                testsupport::childNamed<QRadioButton>(&window, QString::fromLatin1(pick))->isChecked());

            dialogs.expect(ScriptedFileDialogs::Kind::Open, request("開く", "伝票ファイル（*.prf)|*.prf"),
                           dir.filePath("a.prf"));
            QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command1"), Qt::LeftButton);
            dialogs.expect(ScriptedFileDialogs::Kind::Save,
                           destinationRequest(CryptDirection::Encrypt, dir.filePath("a.prf")), output);
            QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command2"), Qt::LeftButton);
            // Encrypting needs the same pass phrase in both key boxes before start is accepted.
            for (const char* key : {"key1", "key1Again"})
                testsupport::typeText(testsupport::childNamed<QWidget>(&window, key),
                                      QStringLiteral("あいうえお"));
            prompter.expect(confirmationFor(CryptDirection::Encrypt, dir.filePath("a.prf"), output,
                                            QStringLiteral("あいうえお")),
                            MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::Yes);
            // Check1 was left unticked, so the notice says the source remains.
            prompter.expectNotice("暗号化は成功しました。暗号元ファイルは残っています。暗号キーを忘失しないよ"
                                  "うにご注意下さい。",
                                  MessageIcon::Information, "暗号化完了");
            QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command3"), Qt::LeftButton);
            EXPECT_TRUE(prompter.done());
        }
        // pcfFileKindOf must recognise each output as the format that wrote it.
        EXPECT_EQ(cipher::pcfFileKindOf(output), format == cipher::PcfFormat::Strong
                                                     ? cipher::PcfFileKind::Strong
                                                     : cipher::PcfFileKind::Legacy);
        // Old-format output is exactly as long as the slip file, while new-format output is not.
        EXPECT_EQ(readBytes(output).size() == plain.size(), format == cipher::PcfFormat::Legacy);

        // The decrypt window names the chosen file's format and decrypts it.
        CryptDialog window(CryptDirection::Decrypt, prompter, dialogs, settings);
        window.show();
        dialogs.expect(ScriptedFileDialogs::Kind::Open, request("開く", "暗号済み伝票ファイル（*.pcf)|*.pcf"),
                       output);
        QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command1"), Qt::LeftButton);
        // Choosing the source alone fills sourceFormat with that file's format, before any key is
        // typed.
        EXPECT_EQ(testsupport::childNamed<QLabel>(&window, "sourceFormat")->text(),
                  format == cipher::PcfFormat::Strong
                      ? "新形式（暗号キーの誤りや改ざんを検出します）"
                      : "旧版互換（以前のペリドの形式。改ざんは検出できません）");
        // What a wrong key does is told for the old format alone.
        EXPECT_EQ(
            testsupport::childNamed<QLabel>(&window, "Label5")->text(),
            format == cipher::PcfFormat::Strong
                ? "！注意！　暗号キーを忘失している場合、たとえ開発者でもデータを復号することはできません。"
                : "！注意！　暗号キーを忘失している場合、たとえ開発者でもデータを復号することはできません。"
                  "旧版互換の形式では、誤ったキーは復号したデータが伝票ファイルにならないことで検出します"
                  "（改ざんは検出できません）。");
    }
    // After both passes the stored choice is the new format, under the section and key shown.
    EXPECT_EQ(settings.read("perido", "Setting", "cryptformat"), "strong");
}

// Through the decrypt window, a wrong key or a damaged file of the new format says
// so, writes nothing and keeps the encrypted file even when it was to be deleted.
TEST(CryptWindowFormats, WrongKeysAndDamagedFilesWriteNothingAndKeepTheSource) {
    QTemporaryDir dir;
    // 3 × 64 KiB + 700 bytes of slip text, so the encrypted file spans several of the chunks whose
    // offsets are used below.
    writeBytes(dir.filePath("plain.prf"), slipText(3 * 64 * 1024 + 700));
    ASSERT_EQ(cipher::StrongCryptFile::encrypt(dir.filePath("plain.prf"), dir.filePath("good.pcf"),
                                               QStringLiteral("正しいキー").toUtf8(), {1, 8 * 1024}),
              cipher::StrongOutcome::Done);
    const QByteArray good = readBytes(dir.filePath("good.pcf"));
    const qsizetype head = cipher::StrongHeader::kSize;
    // The damaged copies take each chunk to occupy 64 KiB plus 17 bytes after the header, so the
    // offsets below land inside the first and second chunks.
    const qsizetype chunk = 64 * 1024 + 17;
    QByteArray flipped = good;
    // Flips one bit 77 bytes into the second chunk.
    flipped[head + chunk + 77] = static_cast<char>(flipped[head + chunk + 77] ^ 1);
    QByteArray magic = good;
    // Overwrites the first three bytes of the file with other text.
    magic.replace(0, 3, "per");
    const char* wrongKey = "復号化に失敗しました。\n\n暗号キーが正しくないか、暗号ファイルが壊れています。";
    const char* damaged =
        "復号化に失敗しました。\n\n暗号ファイルが壊れているか、暗号ファイルではありません。";
    // The pass phrase is kept as UTF-16 text; the wrong one lacks only its last character.
    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* key;
        const char* message;
    } cases[] = {
        {"wrong pass phrase", good, u"正しいキ", wrongKey},
        {"flipped byte", flipped, u"正しいキー", wrongKey},
        {"tail cut off", good.left(good.size() - 17), u"正しいキー", wrongKey},
        {"chunks swapped",
         good.left(head) + good.mid(head + chunk, chunk) + good.mid(head, chunk) + good.mid(head + 2 * chunk),
         u"正しいキー", wrongKey},
        {"three bytes of the magic", magic, u"正しいキー", wrongKey},
        {"cut to 11 bytes", good.left(11), u"正しいキー", damaged},
        {"empty", QByteArray(), u"正しいキー", damaged},
    };
    // Each case writes its bytes to in.pcf and uses a new window and new fakes. A changed first
    // three bytes still reports the wrong-key message, while an 11-byte or empty file reports a
    // damaged or foreign file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = dir.filePath("in.pcf");
        const QString destination = dir.filePath("out.prf");
        writeBytes(source, c.bytes);
        testsupport::ScriptedPrompter prompter;
        ScriptedFileDialogs dialogs;
        testsupport::MemorySettingsStore settings;
        CryptDialog window(CryptDirection::Decrypt, prompter, dialogs, settings);
        window.show();
        dialogs.expect(ScriptedFileDialogs::Kind::Open, request("開く", "暗号済み伝票ファイル（*.pcf)|*.pcf"),
                       source);
        QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command1"), Qt::LeftButton);
        dialogs.expect(ScriptedFileDialogs::Kind::Save, destinationRequest(CryptDirection::Decrypt, source),
                       destination);
        QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command2"), Qt::LeftButton);
        testsupport::typeText(testsupport::childNamed<QWidget>(&window, "key1"), QString::fromUtf16(c.key));
        // Check1 is ticked, so a success would delete the source; each failure must keep it byte
        // for byte.
        QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Check1"), Qt::LeftButton);
        prompter.expect(confirmationFor(CryptDirection::Decrypt, source, destination,
                                        QString::fromUtf16(c.key), QString(), true),
                        MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::Yes);
        // One box, titled as the failure it is.
        prompter.expectNotice(c.message, MessageIcon::Error, "復号化失敗");
        QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command3"), Qt::LeftButton);
        EXPECT_TRUE(prompter.done());
        // Besides out.prf, no other new file, hidden ones included, may be left in the folder.
        EXPECT_FALSE(QFileInfo::exists(destination));
        EXPECT_EQ(readBytes(source), c.bytes);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"good.pcf", "in.pcf", "plain.prf"}));
    }
}

// The layout without a key exists only in the old format: with the new one, a key
// file whose first item is empty asks for a pass phrase or another key file.
TEST(CryptWindowFormats, AnEmptyKeyFileAsksForAnotherKeyInTheNewFormat) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("a.prf"), slipText(500));
    // The key file starts with a line break, so its first item is empty.
    writeBytes(dir.filePath("blank.pkf"), "\r\n0.1234");
    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    testsupport::MemorySettingsStore settings;
    CryptDialog window(CryptDirection::Encrypt, prompter, dialogs, settings);
    window.show();
    dialogs.expect(ScriptedFileDialogs::Kind::Open, request("開く", "伝票ファイル（*.prf)|*.prf"),
                   dir.filePath("a.prf"));
    QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command1"), Qt::LeftButton);
    dialogs.expect(ScriptedFileDialogs::Kind::Save,
                   destinationRequest(CryptDirection::Encrypt, dir.filePath("a.prf")), dir.filePath("a.pcf"));
    QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command2"), Qt::LeftButton);
    // Switching to key-file mode makes the chosen key file the key instead of key1.
    QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "file"), Qt::LeftButton);
    dialogs.expect(ScriptedFileDialogs::Kind::Open,
                   request("キーファイルを開く", "キーファイル（*.pkf)|*.pkf"), dir.filePath("blank.pkf"));
    QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command6"), Qt::LeftButton);
    // Refused before the confirmation, as any key file whose first item is shorter
    // than five characters is when encrypting.
    prompter.expectNotice("次の理由により暗号化は中断されました。\n\nエラー内容を確認して下さい。\n\n"
                          "キーファイルの最初の項目（最初のカンマ又は改行までの部分）が空か５文字未満です。"
                          "暗号キーは最低５文字必要です。別のキーファイルを指定するか、キーファイルを自動生成"
                          "して下さい。",
                          MessageIcon::Error, "ペリド　-　データ暗号処理");
    // Only the refusal notice is queued, with no confirmation, so prompter.done() also shows that
    // the confirmation never appeared; no a.pcf is written.
    QTest::mouseClick(testsupport::childNamed<QWidget>(&window, "Command3"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.pcf")));
}

// A file that the openssl tool wrote with the whole MD5 digest of the pass phrase's
// code page 932 bytes as a 128-bit RC4 key decrypts through the window to the
// bytes that were encrypted.
TEST(CryptWindowsDecrypting, FileOfA128BitKeyGivesBackTheSlipFile) {
    QTemporaryDir dir;
    const QByteArray plain = slipFile(3);
    const QString passPhrase = QStringLiteral("伝票の合言葉");
    writeBytes(dir.filePath("plain.prf"), plain);
    // opensslRc4 writes a.pcf outside the window's own encrypt path, using the key rc4Key128
    // derives from the pass phrase.
    opensslRc4(dir.filePath("plain.prf"), dir.filePath("a.pcf"), rc4Key128(passPhrase));

    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    testsupport::MemorySettingsStore settings;
    CryptDialog window(CryptDirection::Decrypt, prompter, dialogs, settings);
    window.show();
    dialogs.expect(ScriptedFileDialogs::Kind::Open, request("開く", "暗号済み伝票ファイル（*.pcf)|*.pcf"),
                   dir.filePath("a.pcf"));
    QTest::mouseClick(window.findChild<QWidget*>("Command1"), Qt::LeftButton);
    dialogs.expect(ScriptedFileDialogs::Kind::Save,
                   destinationRequest(CryptDirection::Decrypt, dir.filePath("a.pcf")),
                   dir.filePath("back.prf"));
    QTest::mouseClick(window.findChild<QWidget*>("Command2"), Qt::LeftButton);
    // The decrypt window has a single key box, so the pass phrase is typed once.
    testsupport::typeText(window.findChild<QWidget*>("key1"), passPhrase);

    cipher::clsCryptFile unused(prompter, sharedKeys());
    const cipher::CryptStartProcedure procedure(CryptDirection::Decrypt, prompter, unused,
                                                window.windowTitle());
    cipher::CryptRequest expected;
    expected.source = dir.filePath("a.pcf");
    expected.destination = dir.filePath("back.prf");
    expected.passPhrase = passPhrase;
    prompter.expect(procedure.confirmation(expected), MessageIcon::Information, MessageButtons::YesNo,
                    MessageAnswer::Yes);
    // Check1 stays unticked, so the notice says the encrypted file remains.
    prompter.expectNotice("復号化は成功しました。暗号ファイルは残っています。", MessageIcon::Information,
                          "復号化完了");
    QTest::mouseClick(window.findChild<QWidget*>("Command3"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    EXPECT_EQ(readBytes(dir.filePath("back.prf")), plain);
}

// One typo in the pass phrase would lock the slip away, and the source may be
// deleted afterwards: the two boxes must agree before anything runs.
TEST(CryptWindowsEncrypting, APassPhraseTypedTwiceDifferentlyIsRefused) {
    QTemporaryDir dir;
    writeBytes(dir.filePath("ソレイユ_請求.prf"), slipFile());
    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    testsupport::MemorySettingsStore settings;
    CryptDialog window(CryptDirection::Encrypt, prompter, dialogs, settings);
    window.show();
    dialogs.expect(ScriptedFileDialogs::Kind::Open, request("開く", "伝票ファイル（*.prf)|*.prf"),
                   dir.filePath("ソレイユ_請求.prf"));
    QTest::mouseClick(window.findChild<QWidget*>("Command1"), Qt::LeftButton);
    // Cancelling the proposal leaves the destination empty; a name typed without an
    // extension gets .pcf.
    dialogs.expect(ScriptedFileDialogs::Kind::Save,
                   destinationRequest(CryptDirection::Encrypt, dir.filePath("ソレイユ_請求.prf")),
                   std::nullopt);
    // Answering nullopt makes the save dialog report a cancel.
    QTest::mouseClick(window.findChild<QWidget*>("Command2"), Qt::LeftButton);
    EXPECT_EQ(window.findChild<QLineEdit*>("Text2")->text(), "");
    dialogs.expect(ScriptedFileDialogs::Kind::Save,
                   destinationRequest(CryptDirection::Encrypt, dir.filePath("ソレイユ_請求.prf")),
                   dir.filePath("ソレイユ_請求"));
    QTest::mouseClick(window.findChild<QWidget*>("Command2"), Qt::LeftButton);
    EXPECT_EQ(window.findChild<QLineEdit*>("Text2")->text(), dir.filePath("ソレイユ_請求.pcf"));
    testsupport::typeText(window.findChild<QWidget*>("key1"), QStringLiteral("伝票の合言葉"));
    // The two entries differ only in their last character.
    testsupport::typeText(window.findChild<QWidget*>("key1Again"), QStringLiteral("伝票の合言場"));
    // Delete is ticked, yet no confirmation is queued: the refusal comes before any question.
    QTest::mouseClick(window.findChild<QWidget*>("Check1"), Qt::LeftButton);
    prompter.expectNotice("次の理由により暗号化は中断されました。\n\nエラー内容を確認して下さい。\n\n"
                          "暗号キーと確認の暗号キーが一致しません。同じ暗号キーを２回入力して下さい。",
                          MessageIcon::Error, "ペリド　-　データ暗号処理");
    QTest::mouseClick(window.findChild<QWidget*>("Command3"), Qt::LeftButton);
    EXPECT_TRUE(prompter.done());
    // Only the source is left: no .pcf was written and the source was not deleted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"ソレイユ_請求.prf"}));
    EXPECT_EQ(window.findChild<QLineEdit*>("key1")->text(), "伝票の合言葉") << "nothing ran";
}

// The key derivation runs off the window's thread; cancelled, it answers at once.
TEST(CryptWindowsEncrypting, TheDerivationCanBeCancelled) {
    QWidget window;
    window.show();
    // BusyWork shows a modal progress dialog over the given window while the work runs.
    cipher::BusyWork busy(window, QStringLiteral("ペリド　-　データ暗号処理"));
    // The flag lives in a shared_ptr and is atomic because the cancelled work keeps running on its
    // own thread after run returns and may write the flag later.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // Fires 100 ms in, inside the progress dialog's event loop, and clicks the push button found
    // in it; the ASSERT here returns only from the lambda.
    QTimer::singleShot(100, [] {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->labelText(), "暗号キーを計算しています。しばらくお待ち下さい。");
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    // run returns false once cancelled, while the work is still sleeping, so the flag is still
    // false.
    EXPECT_FALSE(busy.run([finished] {
        QThread::sleep(2);
        *finished = true;
    }));
    EXPECT_FALSE(*finished);
    // Work left uncancelled runs to its end before run returns true.
    EXPECT_TRUE(busy.run([finished] { *finished = true; }));
    EXPECT_TRUE(*finished);
    // Let the abandoned work end, and its thread go, before the test ends.
    QThread::sleep(2);
    // processEvents and the DeferredDelete pass free the objects the ended work queued for
    // deletion.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Command5 is enabled only in key-file mode, hence the click on file first.
TEST(CryptWindowsOpening, KeyFileGeneratorFromTheEncryptWindow) {
    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    testsupport::MemorySettingsStore settings;
    CryptDialog window(CryptDirection::Encrypt, prompter, dialogs, settings);
    window.show();
    QTest::mouseClick(window.findChild<QWidget*>("file"), Qt::LeftButton);
    QString opened;
    // The zero timer fires inside the modal window's event loop, records the window's object name
    // and closes it so the click returns.
    QTimer::singleShot(0, [&opened] {
        QWidget* modal = QApplication::activeModalWidget();
        opened = modal ? modal->objectName() : QString();
        if (modal)
            modal->close();
    });
    QTest::mouseClick(window.findChild<QWidget*>("Command5"), Qt::LeftButton);
    EXPECT_EQ(opened, "KeyFileCreate");
    EXPECT_TRUE(window.isVisible());
}

// Both tools actions must open their window modally: the zero timer only sees a window through
// activeModalWidget, so a window opened any other way leaves opened empty and fails the checks.
TEST(CryptWindowsOpening, ToolsMenuOpensBothWindowsModally) {
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    ScriptedFileDialogs dialogs;
    slip::SlipSession session{prompter, settings};
    app::MainWindow main{session, dialogs, printers};
    ASSERT_TRUE(session.load(QString()));
    main.show();
    // Each tuple pairs an action's object name with the window's object name and title that it
    // must open.
    for (const auto& [action, window, caption] :
         {std::tuple{"暗号", "暗号化", "ペリド　-　データ暗号処理"},
          std::tuple{"復号", "復号化", "ペリド　-　データ復号処理"}}) {
        SCOPED_TRACE(action);
        ASSERT_TRUE(testsupport::childNamed<QAction>(&main, QString::fromUtf8(action))->isEnabled());
        QString opened;
        QString title;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = modal->objectName();
            title = modal->windowTitle();
            modal->close();
        });
        testsupport::childNamed<QAction>(&main, QString::fromUtf8(action))->trigger();
        EXPECT_EQ(opened, QString::fromUtf8(window));
        EXPECT_EQ(title, QString::fromUtf8(caption));
    }
}

} // namespace
