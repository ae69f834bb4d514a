#include "crypt/CryptStartProcedure.h"

#include "crypt/FileKey.h"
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

// The two windows' messages say the same things in the words of their own direction.
struct Words {
    const char16_t* action;
    const char16_t* source;      // the data file read
    const char16_t* destination; // the data file written
    const char16_t* sourceFile;  // the source as the success message names it
    const char16_t* shortKey;
    const char16_t* reminder; // closes the success message
};

const Words kEncryptWords{
    u"暗号化",
    u"暗号元データファイル",
    u"暗号先データファイル",
    u"暗号元ファイル",
    u"暗号キーは最低５文字入力して下さい。",
    u"暗号キーを忘失しないようにご注意下さい。",
};

const Words kDecryptWords{
    u"復号化",
    u"暗号データファイル",
    u"復号先データファイル",
    u"暗号ファイル",
    u"復号キーが入力されていません。最低１文字入力して下さい。",
    u"",
};

const Words& wordsFor(bool encrypting) {
    return encrypting ? kEncryptWords : kDecryptWords;
}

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
    : direction_(direction), prompter_(prompter), cCrypt_(cCrypt), pcf_(prompter, cCrypt),
      caption_(std::move(windowCaption)) {}

QString CryptStartProcedure::refusal(const CryptRequest& request) const {
    const Words& w = wordsFor(encrypting());
    const QString source = text(w.source);
    const QString destination = text(w.destination);
    if (request.source.isEmpty())
        return source + QStringLiteral("が指定されていません。");
    if (!platform::fileExists(request.source))
        return source + QStringLiteral("へのパス及びファイルは存在しません");
    if (request.destination.isEmpty())
        return destination + QStringLiteral("が指定されていません。");
    if (!request.keyFileMode && request.passPhrase.size() < (encrypting() ? 5 : 1))
        return text(w.shortKey);
    // Replacing the destination would delete the source before it is read.
    if (sameFile(request.source, request.destination))
        return destination + QStringLiteral("に") + source +
               QStringLiteral("と同じファイルが指定されています。");
    // A key file that is replaced or deleted by the run takes the only key with it.
    if (request.keyFileMode &&
        (sameFile(request.keyFile, request.source) || sameFile(request.keyFile, request.destination)))
        return QStringLiteral("暗号キーファイルに") + source + QStringLiteral("又は") + destination +
               QStringLiteral("と同じファイルが指定されています。");
    return QString();
}

QString CryptStartProcedure::confirmation(const CryptRequest& request) const {
    const QString choice =
        request.deleteSource ? QStringLiteral("ファイルは削除") : QStringLiteral("ファイルは残す");
    const QString keyLine = request.keyFileMode
                                ? QStringLiteral("暗号キーファイル　　　　　:　") + request.keyFile
                                : QStringLiteral("暗号キー　　　　　　　　　:　(セキュリティ保護の為非表示)");
    QStringList lines{
        QStringLiteral("処理内容を確認して下さい。"), QString(),
        QStringLiteral("暗号元データファイル　　:　") + request.source,
        text(wordsFor(encrypting()).destination) + QStringLiteral("　　:　") + request.destination, keyLine};
    if (encrypting()) {
        lines << QStringLiteral("暗号元ファイルの処理　:　") + choice << QString();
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
        lines << QStringLiteral("暗号ファイルの処理　　:　") + choice << QString()
              << QStringLiteral("復号は指定されたキーを利用して復号されます。"
                                "復号後もファイルが元に戻らない場合はキーが異なります。"
                                "キーが違うとファイルは正常に復号できません。");
    }
    lines << QString() << QStringLiteral("続行しますか？");
    return lines.join(QLatin1Char('\n'));
}

void CryptStartProcedure::showFailure() {
    const QString action = text(wordsFor(encrypting()).action);
    prompter_.tell(action + QStringLiteral("に失敗しました。\n処理内容を確認して再度実行して下さい。"),
                   MessageIcon::Error, action + QStringLiteral("失敗"));
}

bool CryptStartProcedure::run(const CryptRequest& request) {
    const Words& w = wordsFor(encrypting());
    const QString action = text(w.action);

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
        prompter_.tell(QStringLiteral("次の理由により") + action +
                           QStringLiteral("は中断されました。\n\nエラー内容を確認して下さい。\n\n") + reason,
                       MessageIcon::Error, caption_);
        return false;
    }

    if (prompter_.ask(confirmation(request), MessageIcon::Information, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return false;

    const bool replace = platform::fileExists(request.destination);
    if (replace && prompter_.ask(QStringLiteral("指定された") + text(w.destination) +
                                     QStringLiteral("は既に存在します。上書きしますか？"),
                                 MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;

    // The key file is read before the destination goes, so an unreadable one costs nothing.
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
    if (replace)
        QFile::remove(request.destination);

    const bool done = encrypting() ? pcf_.encrypt(request.format, request.source, request.destination, *key)
                                   : pcf_.decrypt(request.source, request.destination, *key);

    if (!done) {
        showFailure();
        return true;
    }
    // A wrong key decrypts without an error; deleting the encrypted file after that
    // would lose the slip for good.
    if (!encrypting() && request.deleteSource && !looksLikeText(request.destination)) {
        prompter_.tell(text(kNotADataFile), MessageIcon::Warning, action + QStringLiteral("完了"));
        return true;
    }
    // Say the source is gone only when it is.
    const bool deleted = request.deleteSource && QFile::remove(request.source);
    prompter_.tell(action + QStringLiteral("は成功しました。") + text(w.sourceFile) +
                       (deleted ? QStringLiteral("は削除されました。") : QStringLiteral("は残っています。")) +
                       text(w.reminder),
                   MessageIcon::Information, action + QStringLiteral("完了"));
    return true;
}

} // namespace cipher
