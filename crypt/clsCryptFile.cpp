#include "crypt/clsCryptFile.h"

#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/OutputFile.h"
#include "crypt/SimpleBlob.h"
#include "platform/Cp932Codec.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace cipher {

namespace {

// The RC4 key schedule runs over 16 bytes.
constexpr int kRc4KeyBytes = 16;
// Of a pass phrase's digest, the first five bytes are the 40-bit key; eleven zero bytes follow.
constexpr int kDerivedKeyBytes = 5;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct PkeyContextDeleter {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct MdContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct MdDeleter {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

// Reads until size bytes are in or the file ends: the bytes read, or -1 on an error.
qint64 readUpTo(QFile& file, char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(data + done, size - done);
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

using PkeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyContextDeleter>;

// The key-exchange key set up to wrap or unwrap a session key with PKCS #1 v1.5
// padding; null when OpenSSL refuses.
PkeyContextPtr rsaWrapping(OSSL_LIB_CTX* context, EVP_PKEY* exchangeKey, bool wrap) {
    PkeyContextPtr rsa(EVP_PKEY_CTX_new_from_pkey(context, exchangeKey, nullptr));
    if (!rsa || (wrap ? EVP_PKEY_encrypt_init(rsa.get()) : EVP_PKEY_decrypt_init(rsa.get())) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(rsa.get(), RSA_PKCS1_PADDING) != 1)
        return nullptr;
    return rsa;
}

} // namespace

// Key bytes that are wiped when they go.
class SecretKey {
public:
    ~SecretKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kRc4KeyBytes> bytes_{};
};

// RC4 lives in the legacy provider, which is loaded into a library context of
// the cipher's own so that the rest of the process keeps OpenSSL's defaults.
class CipherService {
public:
    ~CipherService() {
        EVP_CIPHER_free(rc4_);
        if (legacy_)
            OSSL_PROVIDER_unload(legacy_);
        if (default_)
            OSSL_PROVIDER_unload(default_);
        OSSL_LIB_CTX_free(context_);
    }
    bool open() {
        context_ = OSSL_LIB_CTX_new();
        if (!context_)
            return false;
        legacy_ = OSSL_PROVIDER_load(context_, "legacy");
        default_ = OSSL_PROVIDER_load(context_, "default");
        if (!legacy_ || !default_)
            return false;
        rc4_ = EVP_CIPHER_fetch(context_, "RC4", nullptr);
        return rc4_ != nullptr;
    }
    OSSL_LIB_CTX* context() const { return context_; }
    const EVP_CIPHER* rc4() const { return rc4_; }

private:
    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* default_ = nullptr;
    EVP_CIPHER* rc4_ = nullptr;
};

QByteArray clsCryptFile::passPhraseBytes(const QString& passPhrase) {
    QByteArray bytes = platform::Cp932Codec::encode(passPhrase);
    bytes.truncate(passPhrase.size());
    return bytes;
}

clsCryptFile::clsCryptFile(platform::Prompter& prompter, const KeyExchangeKeyStore& keys)
    : prompter_(prompter), keys_(keys) {
    // OpenSSL cleans up at exit; set it up first so that an instance that lives
    // until exit lets go of its providers before that.
    OPENSSL_init_crypto(0, nullptr);
}

clsCryptFile::~clsCryptFile() = default;

bool clsCryptFile::Encrypt() {
    return run(Direction::Encrypt);
}

bool clsCryptFile::Decrypt() {
    return run(Direction::Decrypt);
}

bool clsCryptFile::EncryptInto(QIODevice& output) {
    return runInto(Direction::Encrypt, output);
}

bool clsCryptFile::DecryptInto(QIODevice& output) {
    return runInto(Direction::Decrypt, output);
}

bool clsCryptFile::runInto(Direction direction, QIODevice& output) {
    // Files and cipher objects are all released inside transform(), before Crypted.
    const bool result = transform(direction, output);
    if (Crypted)
        Crypted();
    return result;
}

bool clsCryptFile::run(Direction direction) {
    bool result = false;
    {
        // Nothing under the output's name until it is whole; an existing file stays.
        OutputFile output(outFile_, direction == Direction::Decrypt ? OutputFile::Access::OwnerOnly
                                                                    : OutputFile::Access::AsCreated);
        result = output.isOpen() && OutputFile::checkTarget(outFile_, false).ok() &&
                 transform(direction, output.device()) && output.place(false).ok();
    }
    if (Crypted)
        Crypted();
    return result;
}

void clsCryptFile::showError(const QString& message) {
    prompter_.tell(QStringLiteral("エラー:\n\n") + message, platform::MessageIcon::Error);
}

// MD5 of the pass phrase's bytes; the key is the digest's first five bytes and
// eleven zero bytes, as the earlier builds derived it, or the whole digest.
bool clsCryptFile::passPhraseKey(const CipherService& service, const QString& passPhrase, SecretKey& key) {
    std::unique_ptr<EVP_MD, MdDeleter> md5(EVP_MD_fetch(service.context(), "MD5", nullptr));
    std::unique_ptr<EVP_MD_CTX, MdContextDeleter> hash(EVP_MD_CTX_new());
    if (!md5 || !hash || EVP_DigestInit_ex2(hash.get(), md5.get(), nullptr) != 1) {
        showError(QStringLiteral("ハッシュ作成に失敗しました。"));
        return false;
    }
    QByteArray bytes = passPhraseBytes(passPhrase);
    const bool hashed =
        EVP_DigestUpdate(hash.get(), bytes.constData(), static_cast<size_t>(bytes.size())) == 1;
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    if (!hashed) {
        showError(QStringLiteral("パスワードデータハッシュ作成に失敗しました。"));
        return false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    const bool derived = EVP_DigestFinal_ex(hash.get(), digest, &digestSize) == 1 && digestSize >= 16;
    if (derived)
        std::copy(digest,
                  digest + (keyLength_ == PassPhraseKey::WholeDigest ? kRc4KeyBytes : kDerivedKeyBytes),
                  key.data());
    OPENSSL_cleanse(digest, sizeof digest);
    if (!derived) {
        showError(QStringLiteral("セッションキー取得に失敗しました。"));
        return false;
    }
    return true;
}

// A random session key, wrapped with the user's key-exchange key and written
// ahead of the cipher text.
bool clsCryptFile::newWrappedKey(const CipherService& service, QIODevice& output, SecretKey& key) {
    if (RAND_priv_bytes_ex(service.context(), key.data(), kRc4KeyBytes, 0) != 1) {
        showError(QStringLiteral("セッションキー作成に失敗しました。"));
        return false;
    }
    const PkeyPtr exchangeKey = keys_.loadOrCreate(service.context());
    if (!exchangeKey) {
        showError(QStringLiteral("パブリックキー取得に失敗しました。"));
        return false;
    }
    const PkeyContextPtr wrap = rsaWrapping(service.context(), exchangeKey.get(), true);
    size_t wrappedSize = 0;
    if (!wrap || EVP_PKEY_encrypt(wrap.get(), nullptr, &wrappedSize, key.data(), kRc4KeyBytes) != 1 ||
        wrappedSize == 0) {
        showError(QStringLiteral("キーメモリ割り当てに失敗しました。"));
        return false;
    }
    QByteArray wrapped(static_cast<qsizetype>(wrappedSize), '\0');
    if (EVP_PKEY_encrypt(wrap.get(), reinterpret_cast<unsigned char*>(wrapped.data()), &wrappedSize,
                         key.data(), kRc4KeyBytes) != 1) {
        showError(QStringLiteral("セッションキーのエクスポートに失敗しました。"));
        return false;
    }
    wrapped.truncate(static_cast<qsizetype>(wrappedSize));
    const QByteArray blob = SimpleBlob::make(wrapped);
    char length[4];
    qToLittleEndian<qint32>(static_cast<qint32>(blob.size()), length);
    return output.write(length, 4) == 4 && output.write(blob) == blob.size();
}

// The session key from the blob at the head of the file, unwrapped with the
// user's key-exchange key.
bool clsCryptFile::unwrappedKey(const CipherService& service, QFile& input, SecretKey& key) {
    char length[4];
    const qint64 rest = input.size() - 4;
    qint32 blobSize = 0;
    if (readUpTo(input, length, 4) == 4)
        blobSize = qFromLittleEndian<qint32>(length);
    // Nothing is read or allocated beyond the file, nor beyond any blob a key can make.
    QByteArray blob;
    if (blobSize > 0 && blobSize <= rest && blobSize <= SimpleBlob::kMaxSize) {
        blob.resize(blobSize);
        if (readUpTo(input, blob.data(), blobSize) != blobSize)
            return false;
    }
    const std::optional<QByteArray> wrapped = SimpleBlob::wrappedKey(blob);
    const PkeyPtr exchangeKey = wrapped ? keys_.load(service.context()) : nullptr;
    const PkeyContextPtr unwrap =
        exchangeKey ? rsaWrapping(service.context(), exchangeKey.get(), false) : nullptr;
    unsigned char unwrapped[SimpleBlob::kMaxSize - SimpleBlob::kHeaderSize];
    size_t unwrappedSize = sizeof unwrapped;
    const bool imported = unwrap &&
                          EVP_PKEY_get_size(exchangeKey.get()) == static_cast<int>(wrapped->size()) &&
                          EVP_PKEY_get_size(exchangeKey.get()) <= static_cast<int>(sizeof unwrapped) &&
                          EVP_PKEY_decrypt(unwrap.get(), unwrapped, &unwrappedSize,
                                           reinterpret_cast<const unsigned char*>(wrapped->constData()),
                                           static_cast<size_t>(wrapped->size())) == 1 &&
                          unwrappedSize == kRc4KeyBytes;
    if (imported)
        std::copy(unwrapped, unwrapped + kRc4KeyBytes, key.data());
    OPENSSL_cleanse(unwrapped, sizeof unwrapped);
    if (!imported) {
        showError(QStringLiteral("CSP暗号キーインポートに失敗しました。"));
        return false;
    }
    return true;
}

bool clsCryptFile::transform(Direction direction, QIODevice& output) {
    const bool encrypt = direction == Direction::Encrypt;

    if (!platform::fileExists(inFile_))
        return false;
    QFile input(inFile_);
    if (!input.open(QIODevice::ReadOnly))
        return false;

    if (!service_) {
        auto service = std::make_unique<CipherService>();
        if (!service->open()) {
            showError(QStringLiteral("デフォルトプロバイダハンドル取得に失敗しました。"));
            return false;
        }
        service_ = std::move(service);
    }
    const CipherService& service = *service_;

    SecretKey key;
    const bool keyed = !password_.isEmpty() ? passPhraseKey(service, password_, key)
                       : encrypt            ? newWrappedKey(service, output, key)
                                            : unwrappedKey(service, input, key);
    if (!keyed)
        return false;

    const QString chunkError = encrypt ? QStringLiteral("原因不明のエラーです。")
                                       : QStringLiteral("原因不明のエラーが発生しました。");
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> rc4(EVP_CIPHER_CTX_new());
    if (!rc4 ||
        EVP_CipherInit_ex2(rc4.get(), service.rc4(), key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1) {
        showError(chunkError);
        return false;
    }

    // One key stream from the first byte to the last, whatever the chunks.
    const qint64 total = input.size();
    qint64 count = 0;
    unsigned char buffer[kChunkSize];
    for (;;) {
        const qint64 got = readUpTo(input, reinterpret_cast<char*>(buffer), kChunkSize);
        if (got < 0)
            return false;
        const bool last = got < kChunkSize;
        int transformed = 0;
        if (got > 0 &&
            (EVP_CipherUpdate(rc4.get(), buffer, &transformed, buffer, static_cast<int>(got)) != 1 ||
             transformed != got)) {
            showError(chunkError);
            return false;
        }
        if (last) {
            int tail = 0;
            if (EVP_CipherFinal_ex(rc4.get(), buffer + transformed, &tail) != 1 || tail != 0) {
                showError(chunkError);
                return false;
            }
        }
        if (output.write(reinterpret_cast<const char*>(buffer), transformed) != transformed)
            return false;
        count += transformed;
        if (Crypting)
            Crypting(total, count);
        if (last)
            break;
    }

    return true;
}

} // namespace cipher
