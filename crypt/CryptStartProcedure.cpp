#include "crypt/CryptStartProcedure.h"

#include "crypt/KeyFileItem.h"
#include "crypt/clsCryptFile.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace cipher {

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// The same file under another spelling, through a link or as a hard link.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

struct Texts {
    const char16_t* interrupted;
    const char16_t* noSource;
    const char16_t* sourceMissing;
    const char16_t* noDestination;
    const char16_t* shortKey;
    const char16_t* destinationIsSource;
    const char16_t* keyFileIsData;
    const char16_t* overwrite;
    const char16_t* succeededDeleted;
    const char16_t* succeededKept;
    const char16_t* succeededTitle;
    const char16_t* failed;
    const char16_t* failedTitle;
};

const Texts kEncryptTexts{
    u"次の理由により暗号化は中断されました。",
    u"暗号元データファイルが指定されていません。",
    u"暗号元データファイルへのパス及びファイルは存在しません",
    u"暗号先データファイルが指定されていません。",
    u"暗号キーは最低５文字入力して下さい。",
    u"暗号先データファイルに暗号元データファイルと同じファイルが指定されています。",
    u"暗号キーファイルに暗号元データファイル又は暗号先データファイルと同じファイルが指定されています。",
    u"指定された暗号先データファイルは既に存在します。上書きしますか？",
    u"暗号化は成功しました。暗号元ファイルは削除されました。暗号キーを忘失しないようにご注意下さい。",
    u"暗号化は成功しました。暗号元ファイルは残っています。暗号キーを忘失しないようにご注意下さい。",
    u"暗号化完了",
    u"暗号化に失敗しました。",
    u"暗号化失敗",
};

const Texts kDecryptTexts{
    u"次の理由により復号化は中断されました。",
    u"暗号データファイルが指定されていません。",
    u"暗号データファイルへのパス及びファイルは存在しません",
    u"復号先データファイルが指定されていません。",
    u"復号キーが入力されていません。最低１文字入力して下さい。",
    u"復号先データファイルに暗号データファイルと同じファイルが指定されています。",
    u"暗号キーファイルに暗号データファイル又は復号先データファイルと同じファイルが指定されています。",
    u"指定された復号先データファイルは既に存在します。上書きしますか？",
    u"復号化は成功しました。暗号ファイルは削除されました。",
    u"復号化は成功しました。暗号ファイルは残っています。",
    u"復号化完了",
    u"復号化に失敗しました。",
    u"復号化失敗",
};

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

const char16_t* const kNotADataFile =
    u"復号化は終了しましたが、復号したデータはデータファイルではないようです。暗号キーが正しいか"
    u"確認して下さい。暗号ファイルは削除せずに残しました。";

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
    : direction_(direction), prompter_(prompter), cCrypt_(cCrypt), caption_(std::move(windowCaption)) {}

QString CryptStartProcedure::refusal(const CryptRequest& request) const {
    const Texts& t = encrypting() ? kEncryptTexts : kDecryptTexts;
    if (request.source.isEmpty())
        return text(t.noSource);
    if (!platform::fileExists(request.source))
        return text(t.sourceMissing);
    if (request.destination.isEmpty())
        return text(t.noDestination);
    if (!request.keyFileMode && request.passPhrase.size() < (encrypting() ? 5 : 1))
        return text(t.shortKey);
    // Replacing the destination would delete the source before it is read.
    if (sameFile(request.source, request.destination))
        return text(t.destinationIsSource);
    // A key file that is replaced or deleted by the run takes the only key with it.
    if (request.keyFileMode &&
        (sameFile(request.keyFile, request.source) || sameFile(request.keyFile, request.destination)))
        return text(t.keyFileIsData);
    return QString();
}

QString CryptStartProcedure::confirmation(const CryptRequest& request) const {
    const QString choice =
        request.deleteSource ? QStringLiteral("ファイルは削除") : QStringLiteral("ファイルは残す");
    const QString keyLine = request.keyFileMode
                                ? QStringLiteral("暗号キーファイル　　　　　:　") + request.keyFile
                                : QStringLiteral("暗号キー　　　　　　　　　:　(セキュリティ保護の為非表示)");
    QStringList lines{QStringLiteral("処理内容を確認して下さい。"), QString(),
                      QStringLiteral("暗号元データファイル　　:　") + request.source};
    if (encrypting()) {
        lines << QStringLiteral("暗号先データファイル　　:　") + request.destination << keyLine
              << QStringLiteral("暗号元ファイルの処理　:　") + choice << QString();
        if (request.keyFileMode)
            lines << QStringLiteral(
                         "暗号は共通鍵方式によって行われます。復号時に暗号キーファイルが必要となります。")
                  << QStringLiteral(
                         "暗号キーファイルはデータファイルやプログラム内には一切保存されません。") +
                         QLatin1Char('\r') +
                         QStringLiteral(
                             "キーファイルを紛失すると、たとえ開発者でも暗号を解読することはできません。");
        else
            lines << QStringLiteral("暗号は共通鍵方式によって行われます。復号時に暗号キーが必要となります。")
                  << QStringLiteral("暗号キーはデータファイル及びプログラム内には一切保存されません。"
                                    "絶対に忘失しないようにご注意ください。")
                  << QStringLiteral("暗号キーを忘失すると、たとえ開発者でも暗号を解読することはできません。");
    } else {
        lines << QStringLiteral("復号先データファイル　　:　") + request.destination << keyLine
              << QStringLiteral("暗号ファイルの処理　　:　") + choice << QString()
              << QStringLiteral("復号は指定されたキーを利用して復号されます。"
                                "復号後もファイルが元に戻らない場合はキーが異なります。"
                                "キーが違うとファイルは正常に復号できません。");
    }
    lines << QString() << QStringLiteral("続行しますか？");
    return lines.join(QLatin1Char('\n'));
}

void CryptStartProcedure::showFailure() {
    const Texts& t = encrypting() ? kEncryptTexts : kDecryptTexts;
    prompter_.tell(text(t.failed) + QStringLiteral("\n処理内容を確認して再度実行して下さい。"),
                   MessageIcon::Error, text(t.failedTitle));
}

bool CryptStartProcedure::run(const CryptRequest& request) {
    const Texts& t = encrypting() ? kEncryptTexts : kDecryptTexts;

    if (request.keyFileMode) {
        if (request.keyFile.isEmpty()) {
            prompter_.tell(QStringLiteral("キーファイルが指定されていません。"), MessageIcon::Warning,
                           QStringLiteral("実行エラー"));
            return false;
        }
        if (!platform::fileExists(request.keyFile)) {
            prompter_.tell(QStringLiteral("指定されたキーファイル(") + request.keyFile +
                               QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                           MessageIcon::Error, QStringLiteral("ファイルが見つかりません"));
            return false;
        }
    }

    const QString reason = refusal(request);
    if (!reason.isEmpty()) {
        prompter_.tell(text(t.interrupted) + QStringLiteral("\n\nエラー内容を確認して下さい。\n\n") + reason,
                       MessageIcon::Error, caption_);
        return false;
    }

    if (prompter_.ask(confirmation(request), MessageIcon::Information, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return false;

    const bool replace = platform::fileExists(request.destination);
    if (replace &&
        prompter_.ask(text(t.overwrite), MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;

    // The key file is read before the destination goes, so an unreadable one costs nothing.
    QString passPhrase = request.passPhrase;
    if (request.keyFileMode) {
        const std::optional<QString> item = KeyFileItem::passPhrase(request.keyFile);
        if (!item) {
            showFailure();
            return false;
        }
        passPhrase = *item;
    }
    if (replace)
        QFile::remove(request.destination);

    cCrypt_.setInFile(request.source);
    cCrypt_.setOutFile(request.destination);
    cCrypt_.setPassword(passPhrase);
    const bool done = encrypting() ? cCrypt_.Encrypt() : cCrypt_.Decrypt();
    cCrypt_.setPassword(QString());

    if (!done) {
        showFailure();
        return true;
    }
    // A wrong key decrypts without an error; deleting the encrypted file after that
    // would lose the slip for good.
    if (!encrypting() && request.deleteSource && !looksLikeText(request.destination)) {
        prompter_.tell(text(kNotADataFile), MessageIcon::Warning, text(t.succeededTitle));
        return true;
    }
    // Say the source is gone only when it is.
    const bool deleted = request.deleteSource && QFile::remove(request.source);
    prompter_.tell(text(deleted ? t.succeededDeleted : t.succeededKept), MessageIcon::Information,
                   text(t.succeededTitle));
    return true;
}

} // namespace cipher
