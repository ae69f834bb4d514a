/*
 * Serializes and parses the 66-byte head of the authenticated format. bytes writes the fields at
 * fixed offsets in little-endian order. read checks, in order: the magic, the version, the
 * derivation byte and length, the value ranges, and the cost limits. It copies out the salt and
 * stream header only when every check passes.
 */
#include "crypt/StrongHeader.h"

#include <QtEndian>
#include <sodium.h>

namespace cipher {

// These checks tie the layout's sizes and cost limits to libsodium's constants.
static_assert(StrongHeader::kSaltSize == crypto_pwhash_SALTBYTES);
static_assert(StrongHeader::kStreamHeaderSize == crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(StrongHeader::kSize == 66);
static_assert(StrongHeader::kMaxOpsLimit == crypto_pwhash_OPSLIMIT_SENSITIVE);
static_assert(StrongHeader::kMaxMemLimitKiB * 1024ULL == crypto_pwhash_MEMLIMIT_SENSITIVE);

namespace {

// Each offset follows the field before it. With the 12-byte magic this gives 12, 13, 14, 18, 22,
// 26 and 42, and 42 plus 24 makes kSize, 66.
constexpr int kVersionAt = StrongHeader::kMagicSize;
constexpr int kDerivationAt = kVersionAt + 1;
constexpr int kOpsAt = kDerivationAt + 1;
constexpr int kMemAt = kOpsAt + 4;
constexpr int kChunkAt = kMemAt + 4;
constexpr int kSaltAt = kChunkAt + 4;
constexpr int kStreamAt = kSaltAt + StrongHeader::kSaltSize;

void putNumber(QByteArray& bytes, int at, quint32 value) {
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

quint32 number(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

QByteArray StrongHeader::bytes() const {
    QByteArray bytes(kSize, '\0');
    std::copy(kMagic, kMagic + kMagicSize, bytes.data());
    bytes[kVersionAt] = static_cast<char>(kVersion);
    bytes[kDerivationAt] = static_cast<char>(kArgon2id13);
    putNumber(bytes, kOpsAt, opsLimit);
    putNumber(bytes, kMemAt, memLimitKiB);
    putNumber(bytes, kChunkAt, chunkSize);
    std::copy(salt.begin(), salt.end(), bytes.data() + kSaltAt);
    std::copy(streamHeader.begin(), streamHeader.end(), bytes.data() + kStreamAt);
    return bytes;
}

bool StrongHeader::hasMagic(const QByteArray& head) {
    if (head.size() < kMagicSize)
        return false;
    // Every byte is compared. Up to 6 of the 12 bytes may differ and the head still counts as this
    // format.
    int changed = 0;
    for (int i = 0; i < kMagicSize; ++i)
        changed += head[i] != kMagic[i];
    return changed <= kMagicSize / 2;
}

StrongHeader::Reading StrongHeader::read(const QByteArray& head, StrongHeader& header) {
    if (!hasMagic(head))
        return Reading::NoMagic;
    // A near miss that passed hasMagic but is not exact is Damaged, as is a head of only the
    // magic.
    if (!head.startsWith(QByteArray::fromRawData(kMagic, kMagicSize)) || head.size() <= kVersionAt)
        return Reading::Damaged;
    const auto version = static_cast<quint8>(head[kVersionAt]);
    // The version is checked before the length, so a newer file with a differently sized head is
    // reported as Newer.
    if (version > kVersion)
        return Reading::Newer;
    if (version != kVersion || head.size() < kSize || static_cast<quint8>(head[kDerivationAt]) != kArgon2id13)
        return Reading::Damaged;
    StrongHeader read;
    read.opsLimit = number(head, kOpsAt);
    read.memLimitKiB = number(head, kMemAt);
    read.chunkSize = number(head, kChunkAt);
    // Out-of-range values count as damage. An opsLimit of 0 or a chunk above 1 MiB is Damaged,
    // while a memLimit of 2097152 KiB passes here and becomes TooCostly below.
    const bool sensible = read.opsLimit >= crypto_pwhash_OPSLIMIT_MIN &&
                          read.memLimitKiB >= kMinMemLimitKiB && read.chunkSize >= kMinChunkSize &&
                          read.chunkSize <= kMaxChunkSize;
    if (!sensible)
        return Reading::Damaged;
    if (read.opsLimit > kMaxOpsLimit || read.memLimitKiB > kMaxMemLimitKiB)
        return Reading::TooCostly;
    std::copy(head.constData() + kSaltAt, head.constData() + kSaltAt + kSaltSize, read.salt.begin());
    std::copy(head.constData() + kStreamAt, head.constData() + kStreamAt + kStreamHeaderSize,
              read.streamHeader.begin());
    // The caller's header is written only on Read.
    header = read;
    return Reading::Read;
}

} // namespace cipher
