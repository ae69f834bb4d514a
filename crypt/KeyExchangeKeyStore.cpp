#include "crypt/KeyExchangeKeyStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cipher {

void PkeyDeleter::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

QByteArray pemOf(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    QByteArray pem;
    if (PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        if (size > 0)
            pem = QByteArray(data, size);
    }
    BIO_free(bio);
    return pem;
}

// Stores the key under the path only if no key is there yet: written in full to a
// private file first, then linked in, so a reader never sees half a key and a key
// another process stored first is never replaced.
bool storeNew(const QString& path, const QByteArray& pem) {
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // mode 0600
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, pem.constData(), static_cast<size_t>(pem.size())) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    bool stored = false;
    if (written && closed) {
        const QByteArray target = QFile::encodeName(path);
        if (::link(temporary.constData(), target.constData()) == 0)
            stored = true;
        else if (errno == EEXIST)
            stored = true; // someone else's key is there: use that one
        else if (errno == EPERM || errno == EOPNOTSUPP)
            stored = ::rename(temporary.constData(), target.constData()) == 0;
    }
    ::unlink(temporary.constData());
    return stored;
}

} // namespace

KeyExchangeKeyStore::KeyExchangeKeyStore(QString path) : path_(std::move(path)) {}

QString KeyExchangeKeyStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/perido/keyexchange.pem");
}

PkeyPtr KeyExchangeKeyStore::load(OSSL_LIB_CTX* context) const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // A PEM key of any sensible size is a few kilobytes.
    QByteArray pem = file.read(64 * 1024);
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    if (!bio)
        return nullptr;
    PkeyPtr key(PEM_read_bio_PrivateKey_ex(bio, nullptr, nullptr, nullptr, context, nullptr));
    BIO_free(bio);
    OPENSSL_cleanse(pem.data(), static_cast<size_t>(pem.size()));
    if (key && (!EVP_PKEY_is_a(key.get(), "RSA") || EVP_PKEY_get_bits(key.get()) < kKeyBits))
        return nullptr;
    return key;
}

PkeyPtr KeyExchangeKeyStore::loadOrCreate(OSSL_LIB_CTX* context) const {
    if (QFileInfo::exists(path_))
        return load(context);
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return nullptr;
    PkeyPtr key(EVP_PKEY_Q_keygen(context, nullptr, "RSA", static_cast<size_t>(kKeyBits)));
    if (!key)
        return nullptr;
    QByteArray pem = pemOf(key.get());
    const bool stored = !pem.isEmpty() && storeNew(path_, pem);
    OPENSSL_cleanse(pem.data(), static_cast<size_t>(pem.size()));
    if (!stored)
        return nullptr;
    // Whatever is stored now is the user's key, ours or one stored a moment earlier.
    return load(context);
}

} // namespace cipher
