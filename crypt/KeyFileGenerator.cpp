#include "crypt/KeyFileGenerator.h"

#include "calc/NumberSyntax.h"
#include "crypt/KeyFileItem.h"
#include "crypt/StagedFile.h"
#include "crypt/clsCryptFile.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QList>
#include <QTemporaryFile>
#include <charconv>
#include <openssl/rand.h>

namespace cipher {

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// A key file whose first item is shorter than a typed pass phrase may be is no
// real key (an empty one even makes the cipher ignore it), so such a file is made
// again under a fresh one-time pass phrase.
constexpr int kMinKeyLength = 5;
constexpr int kMaxAttempts = 100;

std::optional<float> secureDraw() {
    unsigned char bytes[3];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    const quint32 bits = bytes[0] | (quint32{bytes[1]} << 8) | (quint32{bytes[2]} << 16);
    // 24 bits fill a float's mantissa exactly.
    return static_cast<float>(bits) / 16777216.0f;
}

} // namespace

KeyFileGenerator::KeyFileGenerator(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                                   clsCryptFile& cCrypt, QString windowCaption, Draw draw)
    : prompter_(prompter), dialogs_(dialogs), cCrypt_(cCrypt), caption_(std::move(windowCaption)),
      draw_(draw ? std::move(draw) : Draw(secureDraw)) {}

QByteArray KeyFileGenerator::drawText(float value) {
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    if (error != std::errc())
        return QByteArrayLiteral("0");
    return QByteArray(buffer, end - buffer);
}

std::optional<QByteArray> KeyFileGenerator::oneTimePassPhrase() {
    QByteArray passPhrase;
    for (int i = 0; i < 5; ++i) {
        const std::optional<float> value = draw_();
        if (!value)
            return std::nullopt;
        passPhrase += drawText(*value);
    }
    return passPhrase;
}

bool KeyFileGenerator::encryptInto(const QString& textFile, const QString& keyFile) {
    // The dialog has asked before an existing file is replaced; it is replaced only
    // by a whole key file, which only its owner can read: it is a secret.
    StagedFile output(keyFile);
    if (!output.isValid())
        return false;
    for (int attempt = 1;; ++attempt) {
        const std::optional<QByteArray> passPhrase = oneTimePassPhrase();
        if (!passPhrase)
            return false;
        cCrypt_.setInFile(textFile);
        cCrypt_.setOutFile(output.path());
        cCrypt_.setPassword(QString::fromLatin1(*passPhrase));
        const bool encrypted = cCrypt_.Encrypt();
        cCrypt_.setPassword(QString());
        if (!encrypted)
            return false;
        const std::optional<QString> key = KeyFileItem::passPhrase(output.path());
        if (key && key->size() >= kMinKeyLength)
            return output.moveOverTarget(true, StagedFile::Access::OwnerOnly);
        if (attempt == kMaxAttempts)
            return false;
        output.discard();
    }
}

void KeyFileGenerator::generate(const QString& loopText) {
    if (prompter_.ask(
            QStringLiteral("処理を開始します。処理中はプログラムからの応答がなくなり、固まったように見えます"
                           "が正常です。約30分経ってもキー保存のウィンドウが出ない場合はプログラムを強制終"
                           "了して下さい。\r開始しますか？"),
            MessageIcon::Information, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;

    const std::optional<double> loops = calc::parseNumber(loopText);
    if (!loops || *loops <= 0 || *loops > kMaxLoops) {
        prompter_.tell(QStringLiteral("指定されたループ回数（") + loopText +
                           QStringLiteral("）は不正です。整数の1～10,000の間で指定してください!"),
                       MessageIcon::Error);
        return;
    }

    // Each draw goes in front of the text so far: the draws stand in reverse
    // order, the "0" that started the text last.
    QList<QByteArray> draws;
    for (int counter = 0;; ++counter) {
        if (counter == *loops)
            break;
        // A count with a fraction is never met.
        if (counter > kMaxLoops) {
            prompter_.tell(
                QStringLiteral("致命的エラー\r無限ループが発生しました。無限ループ検出機能により処理は中断さ"
                               "れました。原因として、次のことが考えられます:\r\rループ回数に1～10,000の"
                               "整数以外の数値又は文字、記号を指定した。\r\r上記理由に当てはならないのにこ"
                               "のエラーが発生した場合は、開発者にご連絡下さい。"),
                MessageIcon::Error);
            return;
        }
        const std::optional<float> value = draw_();
        if (!value) {
            prompter_.tell(QStringLiteral("生成に失敗しました"), MessageIcon::Error, caption_);
            return;
        }
        draws.append(drawText(*value));
    }
    QByteArray text;
    text.reserve(draws.size() * 10 + 3);
    for (qsizetype i = draws.size() - 1; i >= 0; --i)
        text += draws[i];
    text += "0\r\n";

    // A private file of its own, removed when the run ends, whichever way it ends.
    QTemporaryFile source(QDir::tempPath() + QStringLiteral("/KeySouceFileData-XXXXXX.tmp"));
    if (!source.open() || source.write(text) != text.size() || !source.flush()) {
        prompter_.tell(QStringLiteral("生成に失敗しました"), MessageIcon::Error, caption_);
        return;
    }
    source.close();

    platform::FileDialogRequest request;
    request.title = QStringLiteral("キーファイルの保存");
    request.filter = kKeyFileFilter;
    request.flags = platform::AskBeforeReplacing | platform::HideReadOnlyBox | platform::RefuseReadOnly;
    const std::optional<QString> chosen = dialogs_.saveFile(request);
    if (!chosen || chosen->isEmpty())
        return;

    if (encryptInto(source.fileName(), *chosen))
        prompter_.tell(QStringLiteral("生成に成功しました。キーファイルは　") + *chosen +
                           QStringLiteral("　に保存されました。"),
                       MessageIcon::Information, caption_);
    else
        prompter_.tell(QStringLiteral("生成に失敗しました"), MessageIcon::Error, caption_);
}

} // namespace cipher
