/*
 * Builds and parses the 12-byte header of a SIMPLEBLOB around an RSA-wrapped key, reversing the
 * key bytes between the RSA operation's order and the blob's order.
 */
#include "crypt/SimpleBlob.h"

#include <QtEndian>
#include <algorithm>

namespace cipher {

namespace {
constexpr quint8 kSimpleBlob = 0x01;
constexpr quint8 kBlobVersion = 0x02;
constexpr quint32 kCalgRc4 = 0x6801;
constexpr quint32 kCalgRsaKeyx = 0xA400;
} // namespace

QByteArray SimpleBlob::make(const QByteArray& wrappedKey) {
    // Zero-filled, so reserved bytes 2 and 3 need no writing.
    QByteArray blob(kHeaderSize, '\0');
    blob[0] = static_cast<char>(kSimpleBlob);
    blob[1] = static_cast<char>(kBlobVersion);
    // bytes 2 and 3 are reserved and zero
    qToLittleEndian<quint32>(kCalgRc4, blob.data() + 4);
    qToLittleEndian<quint32>(kCalgRsaKeyx, blob.data() + 8);
    QByteArray reversed = wrappedKey;
    std::reverse(reversed.begin(), reversed.end());
    return blob + reversed;
}

std::optional<QByteArray> SimpleBlob::wrappedKey(const QByteArray& blob) {
    // A blob needs at least one key byte and at most 1036 bytes in all (12 + 1024).
    if (blob.size() <= kHeaderSize || blob.size() > kMaxSize)
        return std::nullopt;
    const char* data = blob.constData();
    // Reserved bytes must be zero, and each field must match exactly.
    if (static_cast<quint8>(data[0]) != kSimpleBlob || static_cast<quint8>(data[1]) != kBlobVersion ||
        data[2] != 0 || data[3] != 0 || qFromLittleEndian<quint32>(data + 4) != kCalgRc4 ||
        qFromLittleEndian<quint32>(data + 8) != kCalgRsaKeyx)
        return std::nullopt;
    QByteArray wrapped = blob.mid(kHeaderSize);
    std::reverse(wrapped.begin(), wrapped.end());
    return wrapped;
}

} // namespace cipher
