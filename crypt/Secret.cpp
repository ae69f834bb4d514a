/*
 * Helpers that overwrite secrets held in Qt strings, and a buffer in libsodium's guarded memory.
 */
#include "crypt/Secret.h"

#include <sodium.h>

namespace cipher {

void wipe(QString& secret) {
    if (secret.isDetached())
        sodium_memzero(secret.data(), static_cast<size_t>(secret.size()) * sizeof(QChar));
    secret.clear();
}

void wipe(QByteArray& secret) {
    if (secret.isDetached())
        sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    secret.clear();
}

SecretBytes::SecretBytes(qsizetype capacity) {
    // Without a working libsodium no memory is taken: data_ stays null, capacity stays 0, and
    // isValid is false.
    if (sodium_init() < 0)
        return;
    data_ = static_cast<char*>(sodium_malloc(static_cast<size_t>(capacity)));
    if (data_)
        capacity_ = capacity;
}

SecretBytes::~SecretBytes() {
    // sodium_free wipes the memory before it lets it go.
    if (data_)
        sodium_free(data_);
}

} // namespace cipher
