// Files of the authenticated format as they come from disk, read with a known key
// (the derivation is skipped, so that each run is quick): any bytes must end in a
// whole output or in a refusal, with only whole authenticated chunks written before
// it, and never in a read or an allocation beyond what the header's limits allow.
#include "crypt/StrongCryptFile.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The key the corpus files were written with: 32 bytes of 0x42.
const cipher::StrongKey& fuzzKey() {
    static cipher::StrongKey key;
    static const bool filled = [] {
        std::fill(key.data(), key.data() + cipher::StrongKey::kSize, 0x42);
        return true;
    }();
    (void)filled;
    return key;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray file =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer input;
    input.setData(file);
    input.open(QIODevice::ReadOnly);
    cipher::StrongHeader header;
    const cipher::StrongHeader::Reading reading =
        cipher::StrongHeader::read(input.read(cipher::StrongHeader::kSize), header);
    if ((reading == cipher::StrongHeader::Reading::NoMagic) == cipher::StrongHeader::hasMagic(file))
        std::abort();
    if (reading != cipher::StrongHeader::Reading::Read)
        return 0;
    if (header.bytes() != file.left(cipher::StrongHeader::kSize))
        std::abort();

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const cipher::StrongOutcome outcome =
        cipher::StrongCryptFile::decryptStream(input, output, header, fuzzKey());
    const qint64 written = output.data().size();
    const qint64 body = static_cast<qint64>(size) - cipher::StrongHeader::kSize;
    if (outcome == cipher::StrongOutcome::Done) {
        const qint64 chunks = written / header.chunkSize + 1;
        if (written != body - chunks * 17)
            std::abort();
    } else if (outcome != cipher::StrongOutcome::WrongKeyOrDamaged || written % header.chunkSize != 0 ||
               written > body) {
        std::abort();
    }
    return 0;
}
