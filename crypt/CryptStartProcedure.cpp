#include "crypt/CryptStartProcedure.h"

#include "crypt/FileKey.h"
#include "crypt/KeyFileItem.h"
#include "crypt/StagedFile.h"
#include "crypt/clsCryptFile.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QFile>
#include <algorithm>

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
constexpr qsizetype kMinEncryptKeyLength = 5;

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

QString in(CryptDirection direction, const Message& message) {
    return text(direction == CryptDirection::Encrypt ? message.encrypt : message.decrypt);
}

// Decrypting only.
// clang-format off
const char16_t* const kNotADataFile =
    u"復号化は終了しましたが、復号したデータはデータファイルではないようです。"
    u"暗号キーが正しいか確認して下さい。"
    u"暗号ファイルは削除せずに残しました。";
// clang-format on

// Slip data files are code page 932 text, which never holds a control byte other
// than tab, CR and LF; what a wrong key yields is random bytes and holds some within
// its first few hundred.
bool looksLikeText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64 * 1024);
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n';
    });
}

} // namespace

CryptStartProcedure::CryptStartProcedure(CryptDirection direction, platform::Prompter& prompter,
                                         clsCryptFile& cCrypt, QString windowCaption)
    : direction_(direction), prompter_(prompter), cCrypt_(cCrypt), pcf_(prompter, cCrypt),
      caption_(std::move(windowCaption)) {}

QString CryptStartProcedure::refusal(const CryptRequest& request) const {
    if (request.source.isEmpty())
        return in(direction_, kNoSource);
    if (!platform::fileExists(request.source))
        return in(direction_, kSourceMissing);
    if (request.destination.isEmpty())
        return in(direction_, kNoDestination);
    if (!request.keyFileMode && request.passPhrase.size() < (encrypting() ? kMinEncryptKeyLength : 1))
        return in(direction_, kShortPassPhrase);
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
        if (item && item->size() < kMinEncryptKeyLength)
            return text(kShortKeyFileItem);
    }
    return QString();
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

bool CryptStartProcedure::decryptsToASlipFile(const QString& source, const QString& output,
                                              const FileKey& key) {
    if (looksLikeText(output))
        return true;
    // Only a pass phrase has a key of another length: a file written with the
    // whole digest as its key.
    if (key.legacyPassPhrase().isEmpty())
        return false;
    QFile::remove(output);
    cCrypt_.setKeyLength(clsCryptFile::PassPhraseKey::WholeDigest);
    const bool done = pcf_.decrypt(source, output, key);
    cCrypt_.setKeyLength(clsCryptFile::PassPhraseKey::FirstFiveBytes);
    return done && looksLikeText(output);
}

CryptStartProcedure::Outcome CryptStartProcedure::cipherInto(const CryptRequest& request, const FileKey& key,
                                                             bool replace) {
    // The destination is replaced only by a whole output that is wanted, so a
    // failure keeps the file that was there; what is not wanted goes with the
    // staging folder before any message is shown.
    StagedFile output(request.destination);
    // The authenticated format checks its key itself, and holds whatever file was
    // encrypted; a file of the old format decrypts under any key.
    const bool checkedByItsFormat = !encrypting() && pcfFormatOf(request.source) == PcfFormat::Strong;
    const bool done =
        output.isValid() && (encrypting() ? pcf_.encrypt(request.format, request.source, output.path(), key)
                                          : pcf_.decrypt(request.source, output.path(), key));
    // A wrong key decrypts without an error into noise, which must neither be
    // reported as a success nor take the destination's place.
    const bool wanted = done && (encrypting() || checkedByItsFormat ||
                                 decryptsToASlipFile(request.source, output.path(), key));
    if (!done)
        return Outcome::Failed;
    if (!wanted)
        return Outcome::NotASlipFile;
    return output.moveOverTarget(replace) ? Outcome::Done : Outcome::Failed;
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

    const bool replace = platform::fileExists(request.destination);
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
    case Outcome::NotASlipFile:
        prompter_.tell(text(kNotADataFile), MessageIcon::Warning, in(direction_, kDoneTitle));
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
