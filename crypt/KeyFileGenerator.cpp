#include "crypt/KeyFileGenerator.h"

#include "calc/NumberSyntax.h"
#include "crypt/OutputFile.h"
#include "crypt/Secret.h"
#include "crypt/clsCryptFile.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QList>
#include <QTemporaryFile>
#include <charconv>
#include <openssl/rand.h>
#include <sodium.h>

namespace cipher {

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// The key a key file stands for is its first item: 43 letters and digits from the
// system's random source, 256 bits, in characters that every reader of key files
// takes as they stand (no blank, comma, quote or line break, nothing outside ASCII).
constexpr int kItemLength = 43;
constexpr char kItemAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
static_assert(sizeof kItemAlphabet - 1 == 62);

std::optional<QByteArray> randomItem() {
    if (sodium_init() < 0)
        return std::nullopt;
    QByteArray item(kItemLength, '\0');
    for (char& c : item)
        c = kItemAlphabet[randombytes_uniform(sizeof kItemAlphabet - 1)];
    return item;
}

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
    OutputFile output(keyFile, OutputFile::Access::OwnerOnly);
    std::optional<QByteArray> item = randomItem();
    if (!output.isOpen() || !item)
        return false;
    // The key on the first line; the noise of the draws after it, so that the file has
    // the form every reader of key files expects.
    const bool keyWritten = output.device().write(*item + "\r\n") == item->size() + 2;
    wipe(*item);
    const std::optional<QByteArray> passPhrase = oneTimePassPhrase();
    if (!keyWritten || !passPhrase)
        return false;
    cCrypt_.setInFile(textFile);
    cCrypt_.setPassword(QString::fromLatin1(*passPhrase));
    const bool encrypted = cCrypt_.EncryptInto(output.device());
    cCrypt_.setPassword(QString());
    return encrypted && output.place(true).ok();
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
