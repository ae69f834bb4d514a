#pragma once

#include <QByteArray>
#include <optional>

namespace cipher {

// A session key exported as a SIMPLEBLOB: a BLOBHEADER (type SIMPLEBLOB, version 2,
// the key's algorithm CALG_RC4), the wrapping algorithm CALG_RSA_KEYX, then the
// PKCS#1 v1.5 encryption of the key with its bytes in reverse (little-endian) order.
class SimpleBlob {
public:
    static constexpr int kHeaderSize = 12;
    // Room for the wrapping by an RSA key of up to 8192 bits.
    static constexpr int kMaxSize = kHeaderSize + 8192 / 8;

    // The blob around a wrapped key as the RSA operation produced it.
    static QByteArray make(const QByteArray& wrappedKey);
    // The wrapped key in the RSA operation's byte order, or nothing when the
    // blob is not a SIMPLEBLOB of an RC4 key wrapped with an RSA key.
    static std::optional<QByteArray> wrappedKey(const QByteArray& blob);
};

} // namespace cipher
