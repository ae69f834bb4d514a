#pragma once

#include <QString>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

namespace platform {
class Prompter;
}

// "crypt" itself is taken by the C library's crypt().
namespace cipher {

class CipherService;
class KeyExchangeKeyStore;
class SecretKey;

// Encrypts one file into a new file, or decrypts one into a new file, with RC4.
// A pass phrase gives the key (MD5 of its code page 932 bytes); without one a
// random session key, wrapped with the user's key-exchange key, heads the file.
// Shows its own error messages; the callers show the outcome.
class clsCryptFile {
public:
    // Bytes read, transformed and written at a time.
    static constexpr qint64 kChunkSize = 1002;
    // The bytes of a pass phrase that are hashed: its code page 932 form cut to
    // as many bytes as the pass phrase has UTF-16 code units.
    static QByteArray passPhraseBytes(const QString& passPhrase);

    clsCryptFile(platform::Prompter& prompter, const KeyExchangeKeyStore& keys);
    ~clsCryptFile();

    const QString& InFile() const { return inFile_; }
    void setInFile(const QString& path) { inFile_ = path; }
    // Must not exist yet; it appears only once it has been written in full.
    const QString& OutFile() const { return outFile_; }
    void setOutFile(const QString& path) { outFile_ = path; }
    // Empty: the wrapped-key layout.
    const QString& Password() const { return password_; }
    void setPassword(const QString& passPhrase) { password_ = passPhrase; }

    // How a pass phrase's digest becomes the RC4 key: its first five bytes and
    // eleven zero bytes (40 bits, what this program writes), or the whole digest
    // (128 bits, what files from a 128-bit cipher service hold).
    enum class PassPhraseKey { FirstFiveBytes, WholeDigest };
    PassPhraseKey KeyLength() const { return keyLength_; }
    void setKeyLength(PassPhraseKey keyLength) { keyLength_ = keyLength; }

    // True when the whole input went into the output. A decrypted output is
    // readable by its owner only.
    bool Encrypt();
    bool Decrypt();
    // The same into an output the caller places; OutFile plays no part.
    bool EncryptInto(QIODevice& output);
    bool DecryptInto(QIODevice& output);

    // After each chunk: the input's size and the bytes the cipher has written so far.
    std::function<void(qint64 fileBytes, qint64 cryptBytes)> Crypting;
    // Once at the end of every Encrypt and Decrypt, whatever the outcome.
    std::function<void()> Crypted;

private:
    enum class Direction { Encrypt, Decrypt };
    bool run(Direction direction);
    bool runInto(Direction direction, QIODevice& output);
    bool transform(Direction direction, QIODevice& output);
    bool passPhraseKey(const CipherService& service, const QString& passPhrase, SecretKey& key);
    bool newWrappedKey(const CipherService& service, QIODevice& output, SecretKey& key);
    bool unwrappedKey(const CipherService& service, QFile& input, SecretKey& key);
    void showError(const QString& message);

    platform::Prompter& prompter_;
    const KeyExchangeKeyStore& keys_;
    // Opened at the first call and kept for the instance's life: loading the
    // providers costs more than a small file's whole run.
    std::unique_ptr<CipherService> service_;
    QString inFile_;
    QString outFile_;
    QString password_;
    PassPhraseKey keyLength_ = PassPhraseKey::FirstFiveBytes;
};

} // namespace cipher
