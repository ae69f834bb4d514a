#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace cipher {

// What opens an encrypted file: a pass phrase, or the first item of a key file.
class FileKey {
public:
    static FileKey fromPassPhrase(const QString& passPhrase);
    // Nothing when the key file cannot be read.
    static std::optional<FileKey> fromKeyFile(const QString& path);
    ~FileKey();
    FileKey(const FileKey& other) = default;
    FileKey& operator=(const FileKey& other) = default;

    bool isEmpty() const { return keyFile_ ? item_.isEmpty() : passPhrase_.isEmpty(); }
    // What encrypting asks of a key, in the windows and in perido-crypt alike: a
    // pass phrase, or a key file's item read as text, of at least five characters.
    static constexpr qsizetype kMinEncryptLength = 5;
    bool longEnoughToEncrypt() const;
    bool isKeyFile() const { return keyFile_; }
    // The authenticated format hashes the whole pass phrase in UTF-8, or the
    // item's bytes as they stand in the key file: decoding them would turn the
    // noise of a generated key file into a few replacement characters.
    QByteArray strongSecret() const;
    // The old format hashes the pass phrase's code page 932 form; a key file's
    // item is decoded from that code page.
    QString legacyPassPhrase() const;

private:
    FileKey() = default;
    bool keyFile_ = false;
    QString passPhrase_;
    QByteArray item_;
};

} // namespace cipher
