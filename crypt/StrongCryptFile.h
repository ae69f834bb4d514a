#pragma once

#include "crypt/SlowWork.h"
#include "crypt/StrongHeader.h"

#include <QByteArray>
#include <QString>
#include <array>

class QIODevice;

namespace cipher {

enum class StrongOutcome {
    Done,
    InputUnreadable,
    OutputExists,
    OutputUnwritable,
    WrongKeyOrDamaged, // the two cannot be told apart, by design
    NewerVersion,
    NotThisFormat,
    NoMemory,  // for the key derivation
    TooCostly, // a header that asks for more derivation than a reader allows
    Cancelled, // by the user, while the key was derived
};

// The key of one file, wiped when it goes.
class StrongKey {
public:
    static constexpr int kSize = 32;
    StrongKey() = default;
    ~StrongKey();
    StrongKey(const StrongKey&) = delete;
    StrongKey& operator=(const StrongKey&) = delete;
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kSize> bytes_{};
};

// The authenticated format of encrypted files (layout in StrongHeader.h): the key
// is derived with Argon2id from the whole secret and a random salt, and the data
// goes through the XChaCha20-Poly1305 secret stream in chunks, so a wrong key and
// any change, cut or reordering of the file are detected. The output appears only
// when it was written whole; after a failure there is nothing under its name.
class StrongCryptFile {
public:
    struct Cost {
        quint32 opsLimit;
        quint32 memLimitKiB;
    };
    // About 0.45 s of processor time on the development machine (2.1 GHz): within
    // 0.3 to 1 s even when the machine is twice as slow or busy, and with twice
    // the 64 MiB that makes guessing on graphics cards expensive.
    static constexpr Cost kDefaultCost{3, 128 * 1024};
    static constexpr quint32 kChunkSize = 64 * 1024;

    // secret: the pass phrase in UTF-8, or a key file's item as it stands in the file.
    // The output must not exist yet; a decrypted one is readable by its owner only.
    static StrongOutcome encrypt(const QString& in, const QString& out, const QByteArray& secret,
                                 Cost cost = kDefaultCost);
    static StrongOutcome decrypt(const QString& in, const QString& out, const QByteArray& secret);
    // The same into an output the caller places; the key is derived through work.
    static StrongOutcome encrypt(const QString& in, QIODevice& out, const QByteArray& secret, SlowWork& work,
                                 Cost cost = kDefaultCost);
    static StrongOutcome decrypt(const QString& in, QIODevice& out, const QByteArray& secret, SlowWork& work);

    // The steps one by one, for measuring the cipher without the derivation and
    // for reading hostile files with a known key.
    // A header with a fresh salt; the stream header is filled in by encryptStream.
    static StrongHeader newHeader(Cost cost = kDefaultCost, quint32 chunkSize = kChunkSize);
    static StrongOutcome deriveKey(const QByteArray& secret, const StrongHeader& header, StrongKey& key,
                                   SlowWork& work = SlowWork::here());
    // Writes the header and the chunks.
    static StrongOutcome encryptStream(QIODevice& in, QIODevice& out, StrongHeader header,
                                       const StrongKey& key);
    // Reads the chunks that follow the header, which has already been read from in.
    static StrongOutcome decryptStream(QIODevice& in, QIODevice& out, const StrongHeader& header,
                                       const StrongKey& key);

    // The pass phrase as the format hashes it.
    static QByteArray passPhraseBytes(const QString& passPhrase) { return passPhrase.toUtf8(); }
};

} // namespace cipher
