#pragma once

#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/OutputFile.h"
#include "crypt/PcfCipher.h"
#include "crypt/clsCryptFile.h"
#include "files/SlipFile.h"
#include "platform/Cp932Codec.h"
#include "tests/support/FileBytes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace crypttest {

using testsupport::readBytes;
using testsupport::writeBytes;

// Bytes that look like noise, the same for the same seed.
inline QByteArray noise(qsizetype size, unsigned seed = 1) {
    std::mt19937 generator(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Lines of code page 932 text, as a slip data file holds, the same for the same seed.
inline QByteArray slipText(qsizetype size, unsigned seed = 1) {
    static const QByteArray words[] = {
        "4.01.0816", "\x8a\x94\x8e\xae\x89\xef\x8e\xd0", "1,200", "\x8c\xe4\x92\x86", "3", "paper A4", ""};
    std::mt19937 generator(seed);
    QByteArray text;
    while (text.size() < size)
        text += words[generator() % std::size(words)] + "\r\n";
    return text.left(size);
}

// A slip data file as the program writes it, its recipient and items told by the seed:
// what the old format holds and what its decryption is checked against.
inline QByteArray slipFile(unsigned seed = 1) {
    slip::Slip slip;
    slip.setText(slip::SlipField::発行先, QStringLiteral("ペリド商事 %1").arg(seed));
    slip.setText(slip::SlipField::伝票番号, QStringLiteral("INV-%1").arg(seed));
    slip.setText(slip::SlipField::名称1, QStringLiteral("コピー用紙 A4"));
    slip.setText(slip::SlipField::名称2, QStringLiteral("封筒 長形3号 %1").arg(seed * 7));
    return files::slipFileBytes(QStringLiteral("/home/user/伝票%1.prf").arg(seed), slip);
}

// Through the cipher the windows and the tool use, into a new file at out that
// takes its name only when whole.
inline cipher::PcfOutcome pcfEncrypt(cipher::PcfCipher& pcf, cipher::PcfFormat format, const QString& in,
                                     const QString& out, const cipher::FileKey& key) {
    cipher::OutputFile output(out);
    cipher::PcfOutcome outcome = pcf.encrypt(format, in, output.device(), key);
    if (outcome.ok() && !output.place(false).ok())
        outcome.status = cipher::PcfOutcome::Status::Failed;
    return outcome;
}
inline cipher::PcfOutcome pcfDecrypt(cipher::PcfCipher& pcf, const QString& in, const QString& out,
                                     const cipher::FileKey& key) {
    cipher::OutputFile output(out, cipher::OutputFile::Access::OwnerOnly);
    cipher::PcfOutcome outcome = pcf.decrypt(in, output.device(), key);
    if (outcome.ok() && !output.place(false).ok())
        outcome.status = cipher::PcfOutcome::Status::Failed;
    return outcome;
}

// The MD5 digest of a pass phrase's code page 932 form, cut to as many bytes as it has characters.
inline QByteArray passPhraseDigest(const QString& passPhrase) {
    const QByteArray hashed = platform::Cp932Codec::encode(passPhrase).left(passPhrase.size());
    return QCryptographicHash::hash(hashed, QCryptographicHash::Md5);
}

// The RC4 keys of a pass phrase: the digest's first five bytes and eleven zero
// bytes (40 bits), or the whole digest (128 bits).
inline QByteArray rc4Key40(const QString& passPhrase) {
    return passPhraseDigest(passPhrase).left(5) + QByteArray(11, '\0');
}
inline QByteArray rc4Key128(const QString& passPhrase) {
    return passPhraseDigest(passPhrase);
}

// The openssl tool's RC4 with a 16-byte key: files as another program writes them.
inline void opensslRc4(const QString& in, const QString& out, const QByteArray& key) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    ASSERT_FALSE(tool.isEmpty()) << "the openssl tool is not installed";
    QProcess process;
    process.start(tool, {"enc", "-rc4", "-nosalt", "-K", QString::fromLatin1(key.toHex()), "-provider",
                         "legacy", "-provider", "default", "-in", in, "-out", out});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Sets an environment variable for its lifetime, then puts back what was there,
// unset included.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), previous_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (previous_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, previous_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray previous_;
};

// One key-exchange key for the whole test program: making an RSA key takes a while.
inline const cipher::KeyExchangeKeyStore& sharedKeys() {
    static QTemporaryDir folder;
    static cipher::KeyExchangeKeyStore keys(folder.filePath(QStringLiteral("user/keyexchange.pem")));
    return keys;
}

// The length of the blob at the head of a wrapped-key file: a 12-byte header and
// the wrapping by a 2048-bit key.
inline constexpr int kBlobSize = 12 + 256;

} // namespace crypttest
