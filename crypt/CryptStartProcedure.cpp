#include "crypt/CryptStartProcedure.h"

#include "crypt/FileKey.h"
#include "crypt/KeyFileItem.h"
#include "crypt/OutputFile.h"
#include "crypt/clsCryptFile.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cipher {

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::sameFile;

// Every message of the two windows that differs between them, whole, in the
// encrypt window's words and in the decrypt window's side by side.
struct Message {
    const char16_t* encrypt;
    const char16_t* decrypt;
};

// clang-format off
const Message kNoSource{
    u"暗号元データファイルが指定されていません。",
    u"暗号データファイルが指定されていません。"};
const Message kSourceMissing{
    u"暗号元データファイルへのパス及びファイルは存在しません",
    u"暗号データファイルへのパス及びファイルは存在しません"};
const Message kNoDestination{
    u"暗号先データファイルが指定されていません。",
    u"復号先データファイルが指定されていません。"};
const Message kShortPassPhrase{
    u"暗号キーは最低５文字入力して下さい。",
    u"復号キーが入力されていません。最低１文字入力して下さい。"};
const Message kDestinationIsTheSource{
    u"暗号先データファイルに暗号元データファイルと同じファイルが指定されています。",
    u"復号先データファイルに暗号データファイルと同じファイルが指定されています。"};
const Message kKeyFileIsADataFile{
    u"暗号キーファイルに暗号元データファイル又は暗号先データファイルと同じファイルが指定されています。",
    u"暗号キーファイルに暗号データファイル又は復号先データファイルと同じファイルが指定されています。"};
const Message kStopped{
    u"次の理由により暗号化は中断されました。\n\nエラー内容を確認して下さい。\n\n%1",
    u"次の理由により復号化は中断されました。\n\nエラー内容を確認して下さい。\n\n%1"};
const Message kDestinationLine{
    u"暗号先データファイル　　:　%1",
    u"復号先データファイル　　:　%1"};
const Message kReplaceDestination{
    u"指定された暗号先データファイルは既に存在します。上書きしますか？",
    u"指定された復号先データファイルは既に存在します。上書きしますか？"};
const Message kDoneSourceDeleted{
    u"暗号化は成功しました。暗号元ファイルは削除されました。暗号キーを忘失しないようにご注意下さい。",
    u"復号化は成功しました。暗号ファイルは削除されました。"};
const Message kDoneSourceKept{
    u"暗号化は成功しました。暗号元ファイルは残っています。暗号キーを忘失しないようにご注意下さい。",
    u"復号化は成功しました。暗号ファイルは残っています。"};
const Message kDoneTitle{
    u"暗号化完了",
    u"復号化完了"};
const Message kFailed{
    u"暗号化に失敗しました。\n処理内容を確認して再度実行して下さい。",
    u"復号化に失敗しました。\n処理内容を確認して再度実行して下さい。"};
const Message kFailedTitle{
    u"暗号化失敗",
    u"復号化失敗"};
const Message kFailedBecause{
    u"暗号化に失敗しました。\n\n%1",
    u"復号化に失敗しました。\n\n%1"};
const Message kDestinationNotAFile{
    u"暗号先データファイルに指定されたものはファイルではありません（フォルダー、デバイス、名前付きパイプ"
    u"は指定できません）。",
    u"復号先データファイルに指定されたものはファイルではありません（フォルダー、デバイス、名前付きパイプ"
    u"は指定できません）。"};
// clang-format on

// Encrypting with a typed pass phrase: the 確認 box must hold the same.
// clang-format off
const char16_t* const kPassPhrasesDiffer =
    u"暗号キーと確認の暗号キーが一致しません。同じ暗号キーを２回入力して下さい。";
// clang-format on

// clang-format off
const char16_t* const kKeyFileMissing =
    u"指定されたキーファイル(%1)は存在しません。パスが正しいか確認してください。";
// clang-format on

// Encrypting only: a key file stands for a pass phrase and meets the same rule.
// clang-format off
const char16_t* const kShortKeyFileItem =
    u"キーファイルの最初の項目（最初のカンマ又は改行までの部分）が空か５文字未満です。"
    u"暗号キーは最低５文字必要です。"
    u"別のキーファイルを指定するか、キーファイルを自動生成して下さい。";
// clang-format on

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

QString in(CryptDirection direction, const Message& message) {
    return text(direction == CryptDirection::Encrypt ? message.encrypt : message.decrypt);
}

// Decrypting only.
// clang-format off
const char16_t* const kNotADataFile =
    u"復号したデータは伝票ファイルになりませんでした。"
    u"暗号キーが正しくないか、暗号化した伝票ファイルではありません。"
    u"暗号ファイルは削除せずに残しました。";
// clang-format on

QString placeFailure(const PlaceResult& placed) {
    switch (placed.status) {
    case PlaceResult::Status::Exists:
        return QStringLiteral("処理中に同じ名前のファイルが作られたため、置き換えませんでした。");
    case PlaceResult::Status::NotAFile:
        return QStringLiteral("書き込み先はファイルではないため、置き換えませんでした。");
    case PlaceResult::Status::Placed:
    case PlaceResult::Status::Failed:
        break;
    }
    return QStringLiteral("書き込み先のファイルを書き込めませんでした（") + placed.error +
           QStringLiteral("）。");
}

} // namespace

CryptStartProcedure::CryptStartProcedure(CryptDirection direction, platform::Prompter& prompter,
                                         clsCryptFile& cCrypt, QString windowCaption)
    : direction_(direction), prompter_(prompter), cCrypt_(cCrypt), pcf_(cCrypt),
      caption_(std::move(windowCaption)) {}

QString CryptStartProcedure::refusal(const CryptRequest& request) const {
    if (request.source.isEmpty())
        return in(direction_, kNoSource);
    if (!platform::fileExists(request.source))
        return in(direction_, kSourceMissing);
    if (request.destination.isEmpty())
        return in(direction_, kNoDestination);
    if (!request.keyFileMode && request.passPhrase.size() < (encrypting() ? FileKey::kMinEncryptLength : 1))
        return in(direction_, kShortPassPhrase);
    // One typo would lock the slip away for good, and the source may be deleted.
    if (encrypting() && !request.keyFileMode && request.passPhrase != request.passPhraseAgain)
        return text(kPassPhrasesDiffer);
    if (OutputFile::checkTarget(request.destination, true).status == PlaceResult::Status::NotAFile)
        return in(direction_, kDestinationNotAFile);
    // Replacing the destination would delete the source before it is read.
    if (sameFile(request.source, request.destination))
        return in(direction_, kDestinationIsTheSource);
    // A key file that is replaced or deleted by the run takes the only key with it.
    if (request.keyFileMode &&
        (sameFile(request.keyFile, request.source) || sameFile(request.keyFile, request.destination)))
        return in(direction_, kKeyFileIsADataFile);
    // An empty item would silently bind the file to this user's key pair instead of
    // the key file, and a short one makes a weaker key than a typed pass phrase may
    // be. Decrypting still reads whatever key file encrypted a file.
    if (encrypting() && request.keyFileMode) {
        const std::optional<QString> item = KeyFileItem::passPhrase(request.keyFile);
        if (item && item->size() < FileKey::kMinEncryptLength)
            return text(kShortKeyFileItem);
    }
    return QString();
}

QString CryptStartProcedure::destinationExtension(CryptDirection direction) {
    return direction == CryptDirection::Encrypt ? QStringLiteral("pcf") : QStringLiteral("prf");
}

QString CryptStartProcedure::withExtension(CryptDirection direction, const QString& destination) {
    if (destination.isEmpty() || !QFileInfo(destination).suffix().isEmpty())
        return destination;
    return destination + QLatin1Char('.') + destinationExtension(direction);
}

QString CryptStartProcedure::proposedDestination(CryptDirection direction, const QString& source) {
    if (source.isEmpty())
        return QString();
    const QFileInfo from(source);
    return from.dir().filePath(from.completeBaseName() + QLatin1Char('.') + destinationExtension(direction));
}

QString CryptStartProcedure::confirmation(const CryptRequest& request) const {
    const QString choice =
        request.deleteSource ? QStringLiteral("ファイルは削除") : QStringLiteral("ファイルは残す");
    const QString keyLine = request.keyFileMode
                                ? QStringLiteral("暗号キーファイル　　　　　:　") + request.keyFile
                                : QStringLiteral("暗号キー　　　　　　　　　:　(セキュリティ保護の為非表示)");
    QStringList lines{QStringLiteral("処理内容を確認して下さい。"), QString(),
                      QStringLiteral("暗号元データファイル　　:　") + request.source,
                      in(direction_, kDestinationLine).arg(request.destination), keyLine};
    if (encrypting()) {
        lines << QStringLiteral("暗号元ファイルの処理　:　") + choice << QString();
        if (request.keyFileMode)
            lines << QStringLiteral(
                         "暗号は共通鍵方式によって行われます。復号時に暗号キーファイルが必要となります。")
                  << QStringLiteral(
                         "暗号キーファイルはデータファイルやプログラム内には一切保存されません。\r"
                         "キーファイルを紛失すると、たとえ開発者でも暗号を解読することはできません。");
        else
            lines << QStringLiteral("暗号は共通鍵方式によって行われます。復号時に暗号キーが必要となります。")
                  << QStringLiteral("暗号キーはデータファイル及びプログラム内には一切保存されません。"
                                    "絶対に忘失しないようにご注意ください。")
                  << QStringLiteral("暗号キーを忘失すると、たとえ開発者でも暗号を解読することはできません。");
    } else {
        lines << QStringLiteral("暗号ファイルの処理　　:　") + choice << QString()
              << QStringLiteral("復号は指定されたキーを利用して復号されます。"
                                "復号後もファイルが元に戻らない場合はキーが異なります。"
                                "キーが違うとファイルは正常に復号できません。");
    }
    lines << QString() << QStringLiteral("続行しますか？");
    return lines.join(QLatin1Char('\n'));
}

void CryptStartProcedure::showFailure() {
    prompter_.tell(in(direction_, kFailed), MessageIcon::Error, in(direction_, kFailedTitle));
}

void CryptStartProcedure::showFailure(const QString& reason) {
    prompter_.tell(in(direction_, kFailedBecause).arg(reason), MessageIcon::Error,
                   in(direction_, kFailedTitle));
}

CryptStartProcedure::Outcome CryptStartProcedure::cipherInto(const CryptRequest& request, const FileKey& key,
                                                             bool replace) {
    // The destination is replaced only by a whole output that is wanted, so a
    // failure keeps the file that was there, and nothing is left beside it.
    OutputFile output(request.destination,
                      encrypting() ? OutputFile::Access::AsCreated : OutputFile::Access::OwnerOnly);
    if (!output.isOpen()) {
        showFailure(QStringLiteral("書き込み先のフォルダーにファイルを作れませんでした（") + output.error() +
                    QStringLiteral("）。"));
        return Outcome::Reported;
    }
    const PcfOutcome done = encrypting() ? pcf_.encrypt(request.format, request.source, output.device(), key)
                                         : pcf_.decrypt(request.source, output.device(), key);
    switch (done.status) {
    case PcfOutcome::Status::Done:
        break;
    case PcfOutcome::Status::Cancelled:
        return Outcome::Cancelled;
    case PcfOutcome::Status::NotASlipFile:
        prompter_.tell(text(kNotADataFile), MessageIcon::Error, in(direction_, kFailedTitle));
        return Outcome::Reported;
    case PcfOutcome::Status::Failed:
        // The old cipher shows its own messages; this box follows them.
        if (done.reason.isEmpty())
            return Outcome::Failed;
        showFailure(done.reason);
        return Outcome::Reported;
    }
    const PlaceResult placed = output.place(replace);
    if (!placed.ok()) {
        showFailure(placeFailure(placed));
        return Outcome::Reported;
    }
    return Outcome::Done;
}

bool CryptStartProcedure::run(const CryptRequest& request) {
    if (request.keyFileMode) {
        if (request.keyFile.isEmpty()) {
            prompter_.tell(QStringLiteral("キーファイルが指定されていません。"), MessageIcon::Warning,
                           QStringLiteral("実行エラー"));
            return false;
        }
        if (!platform::fileExists(request.keyFile)) {
            prompter_.tell(text(kKeyFileMissing).arg(request.keyFile), MessageIcon::Error,
                           QStringLiteral("ファイルが見つかりません"));
            return false;
        }
    }

    const QString reason = refusal(request);
    if (!reason.isEmpty()) {
        prompter_.tell(in(direction_, kStopped).arg(reason), MessageIcon::Error, caption_);
        return false;
    }

    if (prompter_.ask(confirmation(request), MessageIcon::Information, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return false;

    // A symbolic link, even a dangling one, is replaced as a link.
    const bool replace =
        OutputFile::checkTarget(request.destination, false).status == PlaceResult::Status::Exists;
    if (replace && prompter_.ask(in(direction_, kReplaceDestination), MessageIcon::Warning,
                                 MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;

    // The key file is read before anything is written, so an unreadable one costs nothing.
    std::optional<FileKey> key = request.keyFileMode ? FileKey::fromKeyFile(request.keyFile)
                                                     : FileKey::fromPassPhrase(request.passPhrase);
    if (!key) {
        showFailure();
        return false;
    }
    // A key file whose first item is empty stands for the layout without a key,
    // which only the old format has.
    if (encrypting() && request.format == PcfFormat::Strong && key->isEmpty()) {
        prompter_.tell(
            QStringLiteral("指定されたキーファイルは最初の項目が空のため、新形式の暗号キーになりません。"
                           "パスワードを入力するか、別のキーファイルを指定して下さい。"),
            MessageIcon::Warning, caption_);
        return false;
    }

    switch (cipherInto(request, *key, replace)) {
    case Outcome::Failed:
        showFailure();
        return true;
    case Outcome::Reported:
    case Outcome::Cancelled:
        return true;
    case Outcome::Done:
        break;
    }
    // Say the source is gone only when it is.
    const bool deleted = request.deleteSource && QFile::remove(request.source);
    prompter_.tell(in(direction_, deleted ? kDoneSourceDeleted : kDoneSourceKept), MessageIcon::Information,
                   in(direction_, kDoneTitle));
    return true;
}

} // namespace cipher
