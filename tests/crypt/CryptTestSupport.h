#pragma once

#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/clsCryptFile.h"
#include "tests/support/FileBytes.h"

#include <QByteArray>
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
