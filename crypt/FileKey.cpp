#include "crypt/FileKey.h"

#include "crypt/KeyFileItem.h"
#include "crypt/StrongCryptFile.h"
#include "platform/Cp932Codec.h"

#include <sodium.h>

namespace cipher {

FileKey FileKey::fromPassPhrase(const QString& passPhrase) {
    FileKey key;
    key.passPhrase_ = passPhrase;
    return key;
}

std::optional<FileKey> FileKey::fromKeyFile(const QString& path) {
    std::optional<QByteArray> item = KeyFileItem::itemBytes(path);
    if (!item)
        return std::nullopt;
    FileKey key;
    key.keyFile_ = true;
    key.item_ = std::move(*item);
    return key;
}

FileKey::~FileKey() {
    // Copies share their data until one is changed; wiping a shared copy would
    // wipe the others' key too.
    if (item_.isDetached())
        sodium_memzero(item_.data(), static_cast<size_t>(item_.size()));
}

QByteArray FileKey::strongSecret() const {
    return keyFile_ ? item_ : StrongCryptFile::passPhraseBytes(passPhrase_);
}

QString FileKey::legacyPassPhrase() const {
    return keyFile_ ? platform::Cp932Codec::decode(item_) : passPhrase_;
}

} // namespace cipher
