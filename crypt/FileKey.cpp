/*
 * Builds a key from a typed pass phrase or a key file's first item, wipes both when the key is
 * destroyed, and gives each format its secret: raw item bytes or UTF-8 bytes for the strong one,
 * code page 932 text for the old one.
 */
#include "crypt/FileKey.h"

#include "crypt/KeyFileItem.h"
#include "crypt/Secret.h"
#include "crypt/StrongCryptFile.h"
#include "platform/Cp932Codec.h"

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
    wipe(item_);
    wipe(passPhrase_);
}

bool FileKey::longEnoughToEncrypt() const {
    QString text = legacyPassPhrase();
    const bool longEnough = text.size() >= kMinEncryptLength;
    // The decoded text holds the secret too, so it is wiped before returning.
    wipe(text);
    return longEnough;
}

QByteArray FileKey::strongSecret() const {
    return keyFile_ ? item_ : StrongCryptFile::passPhraseBytes(passPhrase_);
}

QString FileKey::legacyPassPhrase() const {
    return keyFile_ ? platform::Cp932Codec::decode(item_) : passPhrase_;
}

} // namespace cipher
