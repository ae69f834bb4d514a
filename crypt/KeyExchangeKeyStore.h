#pragma once

#include <QString>
#include <memory>
#include <openssl/types.h>

namespace cipher {

struct PkeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// The user's key-exchange key pair: an RSA key in a file only its owner can read.
// Session keys of the wrapped-key layout are wrapped with it, so whoever has the
// file can decrypt those files.
class KeyExchangeKeyStore {
public:
    static constexpr int kKeyBits = 2048;

    explicit KeyExchangeKeyStore(QString path);
    // In the per-user data folder.
    static QString defaultPath();
    const QString& path() const { return path_; }

    // The key pair, or null when there is none or it cannot be read.
    PkeyPtr load(OSSL_LIB_CTX* context) const;
    // The key pair, made and stored first when there is none yet; null on failure.
    PkeyPtr loadOrCreate(OSSL_LIB_CTX* context) const;

private:
    QString path_;
};

} // namespace cipher
