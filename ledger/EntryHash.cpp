/*
 * Computes SHA-256 through OpenSSL's EVP digest calls, both over plain bytes and over an entry's
 * fields in a length-prefixed encoding. DigestContext owns the EVP context, frees it when it goes
 * out of scope, and returns the digest as a QByteArray.
 */
#include "ledger/EntryHash.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

namespace ledger {

namespace {

struct DigestContext {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};

    DigestContext() { EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr); }
    void add(const void* data, size_t size) { EVP_DigestUpdate(context.get(), data, size); }
    QByteArray result() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int size = 0;
        EVP_DigestFinal_ex(context.get(), digest.data(), &size);
        // The size is the one EVP_DigestFinal_ex reports, 32 bytes for SHA-256.
        return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(size));
    }
};

void addLength(DigestContext& digest, quint32 length) {
    // Big-endian: 300 is written as 00 00 01 2C.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
        static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    digest.add(bytes, sizeof bytes);
}

} // namespace

QByteArray sha256(const QByteArray& data) {
    DigestContext digest;
    digest.add(data.constData(), static_cast<size_t>(data.size()));
    return digest.result();
}

QByteArray entryHash(const std::vector<HashField>& fields) {
    DigestContext digest;
    digest.add(kEntryHashLabel, sizeof kEntryHashLabel - 1);
    // The field count comes first, so lists of different lengths never encode alike.
    addLength(digest, static_cast<quint32>(fields.size()));
    for (const HashField& field : fields) {
        if (!field) {
            // NULL is written as 0xFFFFFFFF, which is not a length of 0, so a NULL field and an
            // empty one hash differently.
            addLength(digest, 0xFFFFFFFFu);
            continue;
        }
        addLength(digest, static_cast<quint32>(field->size()));
        digest.add(field->constData(), static_cast<size_t>(field->size()));
    }
    return digest.result();
}

} // namespace ledger
