/*
 * Keeps the path of the receipt's background picture in the settings store under one key and turns
 * that path into an image. atOpening reads the stored path, reports and clears one that names a
 * missing file, and loads the rest. change loops over an open-file dialog and loads the chosen
 * file before storing it, so an unreadable file changes nothing. resetToDefault asks first and
 * then stores an empty path. storePath is the only writer and reports a failed write itself; a
 * null image anywhere here means the built-in picture.
 */
#include "documents/ReceiptBackground.h"

#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

#include <QImageReader>

namespace documents {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// The settings key shared by storedPath and storePath, and through them by all three operations.
const QString kKey = QStringLiteral("haikei");
const QString kNotFoundTitle = QStringLiteral("ファイルが見つかりません");

} // namespace

ReceiptBackground::ReceiptBackground(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                                     platform::SettingsStore& settings)
    : prompter_(prompter), dialogs_(dialogs), settings_(settings) {}

QString ReceiptBackground::storedPath(const platform::SettingsStore& settings) {
    return settings.read(platform::kSettingsApplication, platform::kSettingsSection, kKey);
}

QImage ReceiptBackground::load(const QString& path) {
    // By content: a picture named with another extension still loads.
    QImageReader reader(path);
    // The reader then ignores the file's suffix and picks the format from the bytes it reads.
    reader.setDecideFormatFromContent(true);
    // A file that cannot be decoded gives a null QImage, which callers test with isNull.
    return reader.read();
}

bool ReceiptBackground::storePath(const QString& path) {
    const platform::SettingsWriteResult stored =
        settings_.write(platform::kSettingsApplication, platform::kSettingsSection, kKey, path);
    // The failure is told here, so callers only need the flag, as resetToDefault does when it
    // decides whether to go on.
    if (!stored.ok)
        prompter_.tell(QStringLiteral("領収書背景の設定を記録できませんでした。\n設定ファイル: %1\n理由: %2")
                           .arg(stored.file, stored.reason),
                       MessageIcon::Error);
    return stored.ok;
}

QImage ReceiptBackground::atOpening() {
    const QString path = storedPath(settings_);
    if (path.isEmpty())
        return {};
    if (!platform::fileExists(path)) {
        prompter_.tell(
            QStringLiteral("設定されている領収書背景ファイル(") + path +
                QStringLiteral(
                    ")はもう存在しません。パスが正しいか確認してください。デフォルトの画像を使用します。"),
            MessageIcon::Error, kNotFoundTitle);
        // Clearing the key means the message comes at this opening only; a failed write is already
        // reported by storePath.
        storePath(QString());
        return {};
    }
    // An existing file that cannot be decoded gives a null image here and stays stored.
    return load(path);
}

std::optional<QImage> ReceiptBackground::change() {
    const platform::FileDialogRequest request{
        QStringLiteral("背景ファイルの指定"),
        QStringLiteral("画像ファイル（bmp/jpg/jpeg/gif)|*.bmp;*.jpg;*jpeg;*.gif"),
        QString(),
        QString(),
        platform::HideReadOnlyBox,
        false,
    };
    // Repeats only while the chosen file does not exist; a cancel, an unreadable picture and a
    // success each return.
    for (;;) {
        const std::optional<QString> chosen = dialogs_.openFile(request);
        // A cancelled dialog or an empty name leaves both the stored and the shown picture as they
        // are.
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        if (!platform::fileExists(*chosen)) {
            prompter_.tell(QStringLiteral("ファイル(") + *chosen +
                               QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                           MessageIcon::Error, kNotFoundTitle);
            continue;
        }
        // Read before it is stored: a file that is no picture leaves the background
        // the receipt shows now and at every later opening.
        const QImage picture = load(*chosen);
        if (picture.isNull()) {
            prompter_.tell(
                QStringLiteral("ファイル(%1)は画像として読み込めませんでした。背景は変更されません。"
                               "bmp、jpg、jpeg、gif のいずれかの画像ファイルを指定してください。")
                    .arg(*chosen),
                MessageIcon::Error, QStringLiteral("背景変更"));
            return std::nullopt;
        }
        // The picture is returned even when the write fails; that failure was reported, and the
        // change then lasts for this opening only.
        storePath(*chosen);
        return picture;
    }
}

void ReceiptBackground::resetToDefault() {
    if (prompter_.ask(
            QStringLiteral("この操作を行うと、現在設定されている背景は元の背景に戻ります。\r続行しますか？"),
            MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // After a failed write the stored picture remains, so the advice to reopen the window is not
    // given.
    if (!storePath(QString()))
        return;
    prompter_.tell(QStringLiteral("変更を適用するには一度ウィンドウを閉じてから再度開き直して下さい。"),
                   MessageIcon::Information);
}

} // namespace documents
