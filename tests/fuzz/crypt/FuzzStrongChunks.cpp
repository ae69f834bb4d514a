// Files of the authenticated format built with a known key from chunks the fuzzer
// chooses: their plain bytes, their sizes, their tags, then perhaps a change, a cut
// or an addition. The reader must give back exactly the plain bytes of a file as the
// writer makes them (full chunks tagged as messages, one final chunk last) and refuse
// every other, with only whole chunks written before it stops.
#include "crypt/StrongCryptFile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <sodium.h>
#include <vector>

namespace {

using cipher::StrongHeader;

constexpr unsigned char kTags[] = {
    crypto_secretstream_xchacha20poly1305_TAG_MESSAGE,
    crypto_secretstream_xchacha20poly1305_TAG_FINAL,
    crypto_secretstream_xchacha20poly1305_TAG_PUSH,
    crypto_secretstream_xchacha20poly1305_TAG_REKEY,
};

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
    if (sodium_init() < 0)
        std::abort();
    FuzzedDataProvider fuzz(data, size);
    // Small chunks, so that a run sees many.
    const quint32 chunkSize =
        fuzz.ConsumeIntegralInRange<quint32>(StrongHeader::kMinChunkSize, 4 * StrongHeader::kMinChunkSize);
    StrongHeader header = cipher::StrongCryptFile::newHeader({1, StrongHeader::kMinMemLimitKiB}, chunkSize);
    crypto_secretstream_xchacha20poly1305_state state;
    crypto_secretstream_xchacha20poly1305_init_push(&state, header.streamHeader.data(), fuzzKey().data());
    const QByteArray head = header.bytes();

    QByteArray file = head;
    QByteArray plain;
    const int chunks = fuzz.ConsumeIntegralInRange(0, 6);
    // Where each chunk ends in the file and in the plain bytes, and whether it may stand
    // where it does before the last chunk (a full message) or as the last (a final one).
    struct Chunk {
        qsizetype end;
        qsizetype plainEnd;
        bool fitsBefore;
        bool fitsLast;
    };
    std::vector<Chunk> written;
    // The first count chunks make a well-formed file: full messages, then a final one.
    const auto wellFormedUpTo = [&](size_t count) {
        if (count == 0 || !written[count - 1].fitsLast)
            return false;
        for (size_t i = 0; i + 1 < count; ++i) {
            if (!written[i].fitsBefore)
                return false;
        }
        return true;
    };
    for (int i = 0; i < chunks; ++i) {
        const bool last = i == chunks - 1;
        // Mostly what the writer does: full chunks, then a shorter final one.
        const quint32 length = fuzz.ConsumeBool()
                                   ? (last ? fuzz.ConsumeIntegralInRange<quint32>(0, chunkSize) : chunkSize)
                                   : fuzz.ConsumeIntegralInRange<quint32>(0, chunkSize);
        const unsigned char tag =
            fuzz.ConsumeBool() ? (last ? kTags[1] : kTags[0]) : fuzz.PickValueInArray(kTags);
        QByteArray bytes(static_cast<qsizetype>(length), '\0');
        const std::string chosen = fuzz.ConsumeBytesAsString(length);
        std::copy(chosen.begin(), chosen.end(), bytes.begin());
        QByteArray sealed(bytes.size() + crypto_secretstream_xchacha20poly1305_ABYTES, '\0');
        crypto_secretstream_xchacha20poly1305_push(
            &state, reinterpret_cast<unsigned char*>(sealed.data()), nullptr,
            reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<unsigned long long>(bytes.size()),
            i == 0 ? reinterpret_cast<const unsigned char*>(head.constData()) : nullptr,
            i == 0 ? static_cast<unsigned long long>(head.size()) : 0, tag);
        file += sealed;
        plain += bytes;
        written.push_back({file.size(), plain.size(),
                           tag == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE && length == chunkSize,
                           tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL});
    }
    bool wellFormed = wellFormedUpTo(written.size());

    // Then perhaps one change to the whole file.
    switch (fuzz.ConsumeIntegralInRange(0, 3)) {
    case 1: {
        const qsizetype at =
            fuzz.ConsumeIntegralInRange<qsizetype>(head.size(), std::max(head.size(), file.size() - 1));
        if (at < file.size()) {
            file[at] = static_cast<char>(file[at] ^ (fuzz.ConsumeIntegral<uint8_t>() | 1));
            wellFormed = false;
        }
        break;
    }
    case 2: {
        const qsizetype cut =
            fuzz.ConsumeIntegralInRange<qsizetype>(1, std::max<qsizetype>(1, file.size() - head.size()));
        if (file.size() - cut >= head.size()) {
            file.chop(cut);
            // A cut at the end of a chunk leaves the file of the chunks before it, whole
            // when they are (a final chunk followed by others, for one).
            wellFormed = false;
            for (size_t kept = 1; kept <= written.size(); ++kept) {
                if (written[kept - 1].end == file.size()) {
                    wellFormed = wellFormedUpTo(kept);
                    plain.truncate(written[kept - 1].plainEnd);
                }
            }
        }
        break;
    }
    case 3:
        file += QByteArray::fromStdString(fuzz.ConsumeBytesAsString(fuzz.ConsumeIntegralInRange(1, 64)));
        wellFormed = wellFormed && file.size() == head.size() + plain.size() + chunks * 17;
        break;
    default:
        break;
    }

    QBuffer input;
    input.setData(file);
    input.open(QIODevice::ReadOnly);
    StrongHeader read;
    if (StrongHeader::read(input.read(StrongHeader::kSize), read) != StrongHeader::Reading::Read ||
        read.bytes() != head)
        std::abort();
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const cipher::StrongOutcome outcome =
        cipher::StrongCryptFile::decryptStream(input, output, read, fuzzKey());
    if (wellFormed) {
        if (outcome != cipher::StrongOutcome::Done || output.data() != plain)
            std::abort();
    } else {
        if (outcome != cipher::StrongOutcome::WrongKeyOrDamaged || output.data().size() % chunkSize != 0 ||
            !plain.startsWith(output.data()))
            std::abort();
    }
    return 0;
}
