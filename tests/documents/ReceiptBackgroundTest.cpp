/*
 * Checks ReceiptBackground, which picks the receipt background at opening from the stored path,
 * changes it through an open-file dialog, and resets it to the built-in picture. Each test drives
 * it through a scripted prompter and file dialog, whose expectations must be queued before the
 * call that raises them. The tests then read the in-memory settings to see what was kept. A null
 * image from atOpening stands for the built-in background. A stored file that is gone is reported
 * and cleared, while one that exists but cannot load is kept without a word.
 */
#include "documents/ReceiptBackground.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::ScriptedFileDialogs;

namespace {

// Caption of the missing-file notice, used both at opening and when changing.
const QString kNotFound = QStringLiteral("ファイルが見つかりません");
// The request every change is expected to pass to the open dialog, with the title, the filter and
// the remaining fields exactly as given.
const platform::FileDialogRequest kDialog{
    QStringLiteral("背景ファイルの指定"),
    QStringLiteral("画像ファイル（bmp/jpg/jpeg/gif)|*.bmp;*.jpg;*jpeg;*.gif"),
    QString(),
    QString(),
    4,
    false};

class ReceiptBackgroundTest : public ::testing::Test {
protected:
    // Builds three files in the temporary folder: a green bitmap, the same image as JPEG under a
    // name with no extension, and a GIF-named file holding plain text, so it exists but cannot
    // load as a picture.
    ReceiptBackgroundTest() {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(QColor(10, 120, 30));
        picture = dir.filePath(QStringLiteral("緑.bmp"));
        image.save(picture, "BMP");
        // A jpeg under a name the filter's dotless pattern admits.
        jpeg = dir.filePath(QStringLiteral("photojpeg"));
        image.save(jpeg, "JPEG");
        unreadable = dir.filePath(QStringLiteral("broken.gif"));
        QFile file(unreadable);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
    }
    // Reads the stored path under a section and key spelled with different letter case from the
    // ones store writes; the assertions below depend on both reaching the same entry.
    QString haikei() const {
        return settings.read(QStringLiteral("perido"), QStringLiteral("Setting"), QStringLiteral("haikei"));
    }
    // Writes a path as if an earlier session had chosen it; the write's result is ignored here.
    void store(const QString& path) {
        (void)settings.write(QStringLiteral("perido"), QStringLiteral("setting"), QStringLiteral("HAIKEI"),
                             path);
    }

    QTemporaryDir dir;
    QString picture, jpeg, unreadable;
    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    testsupport::MemorySettingsStore settings;
    // Declared last, so prompter, dialogs and settings are already constructed when it is given
    // them.
    documents::ReceiptBackground background{prompter, dialogs, settings};
};

TEST_F(ReceiptBackgroundTest, OpeningUsesTheStoredPictureOrTheBuiltInOne) {
    // With nothing stored, atOpening gives the built-in picture; no notice is queued, so any
    // notice here would be unexpected.
    EXPECT_TRUE(background.atOpening().isNull());

    store(picture);
    const QImage shown = background.atOpening();
    ASSERT_FALSE(shown.isNull());
    // The pixel colour proves the stored bitmap itself was loaded, not just some image.
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(10, 120, 30));

    store(jpeg);
    // The extensionless JPEG loads as well, so loading goes by the file's content, not its name.
    EXPECT_FALSE(background.atOpening().isNull());

    // There but not a picture: the built-in one, and the path stays for next time.
    store(unreadable);
    EXPECT_TRUE(background.atOpening().isNull());
    EXPECT_EQ(haikei(), unreadable);
}

TEST_F(ReceiptBackgroundTest, AStoredPictureThatIsGoneIsReportedOnceAndForgotten) {
    const QString gone = dir.filePath(QStringLiteral("消えた.jpg"));
    store(gone);
    prompter.expectNotice(
        QStringLiteral("設定されている領収書背景ファイル(") + gone +
            QStringLiteral(
                ")はもう存在しません。パスが正しいか確認してください。デフォルトの画像を使用します。"),
        MessageIcon::Error, kNotFound);
    // The notice is raised during this call, and the stored path is empty afterwards.
    EXPECT_TRUE(background.atOpening().isNull());
    EXPECT_EQ(haikei(), QString());
    // The next opening says nothing.
    EXPECT_TRUE(background.atOpening().isNull());

    // A folder exists on disk but is treated like a missing file, with the same notice.
    store(dir.path()); // a folder is no picture file
    prompter.expectNotice(
        QStringLiteral("設定されている領収書背景ファイル(") + dir.path() +
            QStringLiteral(
                ")はもう存在しません。パスが正しいか確認してください。デフォルトの画像を使用します。"),
        MessageIcon::Error, kNotFound);
    EXPECT_TRUE(background.atOpening().isNull());
}

TEST_F(ReceiptBackgroundTest, ChangingAsksAgainUntilAnExistingFileIsChosen) {
    const QString gone = dir.filePath(QStringLiteral("nothere.bmp"));
    // Two dialog answers are queued. The first names a missing file, so change reports it and
    // opens the dialog again. The second, the existing bitmap, is accepted.
    dialogs.expect(ScriptedFileDialogs::Kind::Open, kDialog, gone)
        .expect(ScriptedFileDialogs::Kind::Open, kDialog, picture);
    prompter.expectNotice(QStringLiteral("ファイル(") + gone +
                              QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                          MessageIcon::Error, kNotFound);
    const std::optional<QImage> chosen = background.change();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->pixelColor(0, 0), QColor(10, 120, 30));
    // Only the accepted path is stored; the rejected one never reaches the settings.
    EXPECT_EQ(haikei(), picture);
}

TEST_F(ReceiptBackgroundTest, CancellingOrAFileThatIsNoPictureKeepsThePreviousBackground) {
    store(picture);
    // std::nullopt stands for cancelling the dialog: change returns no image and the stored path
    // stays.
    dialogs.expect(ScriptedFileDialogs::Kind::Open, kDialog, std::nullopt);
    EXPECT_FALSE(background.change().has_value());
    EXPECT_EQ(haikei(), picture);

    // There, but not a picture: said so, and neither the shown nor the stored background changes.
    dialogs.expect(ScriptedFileDialogs::Kind::Open, kDialog, unreadable);
    prompter.expectNotice(
        QStringLiteral("ファイル(") + unreadable +
            QStringLiteral(")は画像として読み込めませんでした。背景は変更されません。bmp、jpg、"
                           "jpeg、gif のいずれかの画像ファイルを指定してください。"),
        MessageIcon::Error, QStringLiteral("背景変更"));
    EXPECT_FALSE(background.change().has_value());
    EXPECT_EQ(haikei(), picture);
    // The next opening still shows the earlier green bitmap.
    EXPECT_EQ(background.atOpening().pixelColor(0, 0), QColor(10, 120, 30));
}

// Each write of the stored picture that cannot reach the settings file is
// reported; the picture chosen still shows in the open receipt.
TEST_F(ReceiptBackgroundTest, AStoreThatCannotBeWrittenIsReported) {
    const QString failed = QStringLiteral(
        "領収書背景の設定を記録できませんでした。\n設定ファイル: /home/user/.config/perido/perido.ini\n"
        "理由: Read-only file system");
    store(picture);
    // From here every settings write fails with this reason; the expected notice joins a fixed
    // message, the settings file path and the reason.
    settings.failWrites(QStringLiteral("Read-only file system"));

    dialogs.expect(ScriptedFileDialogs::Kind::Open, kDialog, jpeg);
    prompter.expectNotice(failed, MessageIcon::Error);
    // change still returns the JPEG for the open receipt although storing it failed, and the old
    // path remains.
    EXPECT_TRUE(background.change().has_value());
    EXPECT_EQ(haikei(), picture);

    // Resetting that cannot be stored does not say that it will apply.
    prompter
        .expect(
            QStringLiteral("この操作を行うと、現在設定されている背景は元の背景に戻ります。\r続行しますか？"),
            MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice(failed, MessageIcon::Error);
    // After Yes, the failed write raises the error notice in place of the reopen-to-apply notice.
    background.resetToDefault();
    EXPECT_EQ(haikei(), picture);
}

TEST_F(ReceiptBackgroundTest, ResettingAsksFirstAndForgetsTheStoredPicture) {
    const QString question =
        QStringLiteral("この操作を行うと、現在設定されている背景は元の背景に戻ります。\r続行しますか？");
    store(picture);
    // Answering No leaves the stored path alone and raises nothing further.
    prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
    background.resetToDefault();
    EXPECT_EQ(haikei(), picture);

    // After Yes, the path is cleared and the user is told to close and reopen the window for the
    // reset to take effect.
    prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice(QStringLiteral("変更を適用するには一度ウィンドウを閉じてから再度開き直して下さい。"),
                      MessageIcon::Information);
    background.resetToDefault();
    EXPECT_EQ(haikei(), QString());
    // With nothing stored, the next opening uses the built-in picture.
    EXPECT_TRUE(background.atOpening().isNull());
}

} // namespace
