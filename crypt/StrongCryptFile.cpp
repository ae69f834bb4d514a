/*
 * Encrypts and decrypts files in the authenticated format. An Argon2id key is derived from the
 * secret and the header's salt. The data then passes through a libsodium secret stream in chunks,
 * and the serialized header is bound to the first chunk. The public encrypt and decrypt run as a
 * chain: open the input, build or read the header, derive the key, stream the chunks. The string
 * overloads wrap that chain in intoNewFile so the output is placed under its name only after the
 * stream reports Done.
 */
#include "crypt/StrongCryptFile.h"

#include "crypt/OutputFile.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <sodium.h>
#include <vector>

namespace cipher {

namespace {

// The key and tag sizes are tied to libsodium at compile time, so the 17 added bytes per chunk
// that the header layout describes cannot drift from the library.
static_assert(StrongKey::kSize == crypto_secretstream_xchacha20poly1305_KEYBYTES);
constexpr qint64 kTagBytes = crypto_secretstream_xchacha20poly1305_ABYTES;

// A function-local static runs sodium_init once, even with concurrent first calls; a negative
// result stays cached, and callers map it to NoMemory.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads until size bytes are in or the input ends: the bytes read, or -1 on an error.
qint64 readUpTo(QIODevice& device, unsigned char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 got = device.read(reinterpret_cast<char*>(data) + done, size - done);
        if (got < 0)
            return -1;
        // A read of zero bytes is the end of input; the loop is needed because one read may return
        // fewer bytes than asked for.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// One write call, true only when the device accepted every byte.
bool writeAll(QIODevice& device, const unsigned char* data, qint64 size) {
    return device.write(reinterpret_cast<const char*>(data), size) == size;
}

// The stream's state holds key material; it is wiped when it goes.
struct StreamState {
    crypto_secretstream_xchacha20poly1305_state state;
    ~StreamState() { sodium_memzero(&state, sizeof state); }
};

} // namespace

// The key bytes are overwritten before the array's storage is released.
StrongKey::~StrongKey() {
    sodium_memzero(bytes_.data(), bytes_.size());
}

// The stream header stays zero here; init_push in encryptStream fills a copy of it.
StrongHeader StrongCryptFile::newHeader(Cost cost, quint32 chunkSize) {
    StrongHeader header;
    header.opsLimit = cost.opsLimit;
    header.memLimitKiB = cost.memLimitKiB;
    header.chunkSize = chunkSize;
    if (sodiumReady())
        randombytes_buf(header.salt.data(), header.salt.size());
    return header;
}

StrongOutcome StrongCryptFile::deriveKey(const QByteArray& secret, const StrongHeader& header, StrongKey& key,
                                         SlowWork& work) {
    if (!sodiumReady())
        return StrongOutcome::NoMemory;
    // What the derivation touches is its own: when the user cancels, it runs on
    // to its end after this function has returned.
    struct Derivation {
        QByteArray secret;
        StrongHeader header;
        StrongKey key;
        int result = -1;
        ~Derivation() { sodium_memzero(secret.data(), static_cast<size_t>(secret.size())); }
    };
    // Held by shared pointer and captured by value, so the lambda keeps the secret, header and key
    // alive even after a cancelled run has returned Cancelled below.
    auto derivation = std::make_shared<Derivation>();
    // Built from raw data, the copy has a buffer of its own, so the wipe in the destructor touches
    // only this copy.
    derivation->secret = QByteArray(secret.constData(), secret.size());
    derivation->header = header;
    const bool finished = work.run([derivation] {
        Derivation& d = *derivation;
        // The KiB limit is cast to size_t before multiplying, so the byte count is computed in
        // size_t; the default 131072 KiB becomes 134217728 bytes.
        d.result = crypto_pwhash(d.key.data(), StrongKey::kSize, d.secret.constData(),
                                 static_cast<unsigned long long>(d.secret.size()), d.header.salt.data(),
                                 d.header.opsLimit, static_cast<size_t>(d.header.memLimitKiB) * 1024,
                                 crypto_pwhash_ALG_ARGON2ID13);
    });
    if (!finished)
        return StrongOutcome::Cancelled;
    if (derivation->result != 0)
        return StrongOutcome::NoMemory;
    // The key is copied out only on Done, so the caller's key is left untouched on Cancelled or
    // NoMemory.
    std::copy(derivation->key.data(), derivation->key.data() + StrongKey::kSize, key.data());
    return StrongOutcome::Done;
}

StrongOutcome StrongCryptFile::encryptStream(QIODevice& in, QIODevice& out, StrongHeader header,
                                             const StrongKey& key) {
    if (!sodiumReady())
        return StrongOutcome::NoMemory;
    StreamState stream;
    // init_push writes a random stream header into this by-value copy; it must come before bytes()
    // so the serialized head carries it.
    crypto_secretstream_xchacha20poly1305_init_push(&stream.state, header.streamHeader.data(), key.data());
    const QByteArray head = header.bytes();
    if (out.write(head) != head.size())
        return StrongOutcome::OutputUnwritable;

    const qint64 chunkSize = header.chunkSize;
    std::vector<unsigned char> plain(static_cast<size_t>(chunkSize));
    // A sealed chunk is the plain bytes plus the tag: 65536 plain bytes give 65553.
    std::vector<unsigned char> sealed(static_cast<size_t>(chunkSize + kTagBytes));
    bool first = true;
    for (;;) {
        const qint64 got = readUpTo(in, plain.data(), chunkSize);
        if (got < 0)
            return StrongOutcome::InputUnreadable;
        // A short chunk ends the data; after a full one an empty final chunk may follow.
        const bool last = got < chunkSize;
        unsigned long long sealedSize = 0;
        // The first chunk authenticates the whole serialized head as additional data, so changing
        // any header byte makes decryption fail. For example, with a chunk size of 1024, a
        // 1500-byte input gives a full MESSAGE chunk and then a 476-byte FINAL chunk. A 2048-byte
        // input gives two full chunks and then an empty FINAL chunk of 17 bytes.
        crypto_secretstream_xchacha20poly1305_push(
            &stream.state, sealed.data(), &sealedSize, plain.data(), static_cast<unsigned long long>(got),
            first ? reinterpret_cast<const unsigned char*>(head.constData()) : nullptr,
            first ? static_cast<unsigned long long>(head.size()) : 0,
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                 : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE);
        first = false;
        if (!writeAll(out, sealed.data(), static_cast<qint64>(sealedSize)))
            return StrongOutcome::OutputUnwritable;
        if (last)
            break;
    }
    sodium_memzero(plain.data(), plain.size());
    return StrongOutcome::Done;
}

StrongOutcome StrongCryptFile::decryptStream(QIODevice& in, QIODevice& out, const StrongHeader& header,
                                             const StrongKey& key) {
    if (!sodiumReady())
        return StrongOutcome::NoMemory;
    StreamState stream;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&stream.state, header.streamHeader.data(),
                                                        key.data()) != 0)
        return StrongOutcome::WrongKeyOrDamaged;
    // Rebuilt from the parsed fields, this matches the bytes encryptStream authenticated, because
    // read accepts only the exact magic, version and derivation byte.
    const QByteArray head = header.bytes();

    const qint64 sealedChunk = static_cast<qint64>(header.chunkSize) + kTagBytes;
    std::vector<unsigned char> sealed(static_cast<size_t>(sealedChunk));
    std::vector<unsigned char> plain(header.chunkSize);
    bool first = true;
    for (;;) {
        // A read shorter than a full sealed chunk is either the final chunk or a cut.
        const qint64 got = readUpTo(in, sealed.data(), sealedChunk);
        if (got < 0)
            return StrongOutcome::InputUnreadable;
        // The file ends before the final chunk: it was cut off.
        if (got < kTagBytes)
            return StrongOutcome::WrongKeyOrDamaged;
        unsigned long long plainSize = 0;
        unsigned char tag = 0;
        // Pull fails on a wrong key, altered bytes or chunks out of order, and all three map to
        // one outcome.
        if (crypto_secretstream_xchacha20poly1305_pull(
                &stream.state, plain.data(), &plainSize, &tag, sealed.data(),
                static_cast<unsigned long long>(got),
                first ? reinterpret_cast<const unsigned char*>(head.constData()) : nullptr,
                first ? static_cast<unsigned long long>(head.size()) : 0) != 0)
            return StrongOutcome::WrongKeyOrDamaged;
        first = false;
        const bool last = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        // Only full chunks come before the final one, and nothing after it.
        if ((!last && (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE || got < sealedChunk)))
            return StrongOutcome::WrongKeyOrDamaged;
        // Each chunk's plain text is written only after that chunk is authenticated. Earlier
        // chunks are already out when a later one fails.
        if (!writeAll(out, plain.data(), static_cast<qint64>(plainSize)))
            return StrongOutcome::OutputUnwritable;
        if (last) {
            unsigned char beyond = 0;
            // Probing for a single byte is enough to tell a clean end from trailing data.
            const qint64 more = readUpTo(in, &beyond, 1);
            sodium_memzero(plain.data(), plain.size());
            if (more < 0)
                return StrongOutcome::InputUnreadable;
            return more == 0 ? StrongOutcome::Done : StrongOutcome::WrongKeyOrDamaged;
        }
    }
}

StrongOutcome StrongCryptFile::encrypt(const QString& in, QIODevice& out, const QByteArray& secret,
                                       SlowWork& work, Cost cost) {
    if (!platform::fileExists(in))
        return StrongOutcome::InputUnreadable;
    QFile input(in);
    if (!input.open(QIODevice::ReadOnly))
        return StrongOutcome::InputUnreadable;
    // A fresh salt per file means the same secret yields a different key for each file.
    const StrongHeader header = newHeader(cost);
    StrongKey key;
    // Cancelled or NoMemory from the derivation is passed on unchanged.
    if (const StrongOutcome derived = deriveKey(secret, header, key, work); derived != StrongOutcome::Done)
        return derived;
    return encryptStream(input, out, header, key);
}

StrongOutcome StrongCryptFile::decrypt(const QString& in, QIODevice& out, const QByteArray& secret,
                                       SlowWork& work) {
    if (!platform::fileExists(in))
        return StrongOutcome::InputUnreadable;
    QFile input(in);
    if (!input.open(QIODevice::ReadOnly))
        return StrongOutcome::InputUnreadable;
    // At most kSize bytes are read. The array is then truncated to what was actually read, so read
    // sees a short file's real length.
    QByteArray head(StrongHeader::kSize, '\0');
    const qint64 got = readUpTo(input, reinterpret_cast<unsigned char*>(head.data()), head.size());
    if (got < 0)
        return StrongOutcome::InputUnreadable;
    head.truncate(got);
    StrongHeader header;
    switch (StrongHeader::read(head, header)) {
    case StrongHeader::Reading::Read:
        break;
    case StrongHeader::Reading::NoMagic:
        return StrongOutcome::NotThisFormat;
    case StrongHeader::Reading::Newer:
        return StrongOutcome::NewerVersion;
    case StrongHeader::Reading::TooCostly:
        return StrongOutcome::TooCostly;
    case StrongHeader::Reading::Damaged:
        return StrongOutcome::WrongKeyOrDamaged;
    }
    // The key is derived only after the header has passed its cost limits, so a hostile header
    // cannot force an expensive derivation.
    StrongKey key;
    if (const StrongOutcome derived = deriveKey(secret, header, key, work); derived != StrongOutcome::Done)
        return derived;
    return decryptStream(input, out, header, key);
}

namespace {

// Into a new file that takes the output's name only when whole.
template <typename Run> StrongOutcome intoNewFile(const QString& out, OutputFile::Access access, Run run) {
    // The target is checked before anything is opened or written.
    if (!OutputFile::checkTarget(out, false).ok())
        return StrongOutcome::OutputExists;
    OutputFile output(out, access);
    if (!output.isOpen())
        return StrongOutcome::OutputUnwritable;
    if (const StrongOutcome outcome = run(output.device()); outcome != StrongOutcome::Done)
        return outcome;
    // place is reached only when run returned Done; an Exists result from it is reported
    // separately from other failures.
    const PlaceResult placed = output.place(false);
    if (placed.status == PlaceResult::Status::Exists)
        return StrongOutcome::OutputExists;
    return placed.ok() ? StrongOutcome::Done : StrongOutcome::OutputUnwritable;
}

} // namespace

StrongOutcome StrongCryptFile::encrypt(const QString& in, const QString& out, const QByteArray& secret,
                                       Cost cost) {
    return intoNewFile(out, OutputFile::Access::AsCreated, [&](QIODevice& device) {
        return encrypt(in, device, secret, SlowWork::here(), cost);
    });
}

StrongOutcome StrongCryptFile::decrypt(const QString& in, const QString& out, const QByteArray& secret) {
    // A decrypted output is opened OwnerOnly, while an encrypted one keeps AsCreated.
    return intoNewFile(out, OutputFile::Access::OwnerOnly,
                       [&](QIODevice& device) { return decrypt(in, device, secret, SlowWork::here()); });
}

} // namespace cipher
