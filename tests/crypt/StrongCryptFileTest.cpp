/*
 * Tests the strong encrypted-file format on its own and through PcfCipher. The StrongCryptFile
 * tests seal data either on disk or in memory with small chunks, then read it back with
 * readInMemory, which turns each header reading into the outcome decrypt reports and then streams
 * the chunks. chunksOf and joined cut a sealed file at chunk boundaries and paste the pieces back,
 * so chunks can be swapped, dropped or repeated. The PcfCipher tests decrypt files of either
 * format and check the status, the reason and that a failure leaves no output behind.
 */
#include "crypt/StrongCryptFile.h"

#include "crypt/FileKey.h"
#include "crypt/PcfCipher.h"
#include "crypt/PcfFormat.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

using cipher::FileKey;
using cipher::PcfCipher;
using cipher::PcfFileKind;
using cipher::PcfFormat;
using cipher::StrongCryptFile;
using cipher::StrongHeader;
using cipher::StrongKey;
using cipher::StrongOutcome;
using platform::MessageIcon;
using namespace crypttest;

namespace {

// Cheap enough for many runs; the cost a file was written with is the one it is read with.
constexpr StrongCryptFile::Cost kTestCost{1, 8 * 1024};
// Bytes each sealed chunk adds to its plain bytes, as the size checks below count them; the final
// chunk adds them too, even when it holds no plain bytes.
constexpr qsizetype kTag = 17;
// The reasons PcfCipher gives, compared word for word. The first is for a wrong key or a failed
// check of the strong format. The second is for a file too short or too damaged to read as either
// format. The third is for the old format when the result is not a slip file.
const QString kWrongKey = QStringLiteral("暗号キーが正しくないか、暗号ファイルが壊れています。");
const QString kDamaged = QStringLiteral("暗号ファイルが壊れているか、暗号ファイルではありません。");
const QString kNotASlipFile =
    QStringLiteral("暗号キーが正しくないか、暗号化した伝票ファイルではありません。");

// The header, then the plain bytes, then one tag per chunk; plain / chunk + 1 counts the chunks,
// including a final one that may be empty. For example, 3 * 1024 + 300 bytes in 1024-byte chunks
// give 3 + 1 = 4 tags: kSize + 3324 + 68. Exactly 1024 bytes give 2 tags, because the final chunk
// then holds nothing.
qsizetype sealedSize(qsizetype plain, qsizetype chunk) {
    return StrongHeader::kSize + plain + kTag * (plain / chunk + 1);
}

// A file's chunks, cut where the encrypter cut them.
QList<QByteArray> chunksOf(const QByteArray& file, qsizetype chunk) {
    QList<QByteArray> chunks;
    // Each sealed chunk takes chunk + kTag bytes; mid() clips the last piece to what is left, so
    // the shorter final chunk comes out whole.
    for (qsizetype at = StrongHeader::kSize; at < file.size(); at += chunk + kTag)
        chunks << file.mid(at, chunk + kTag);
    return chunks;
}

// Puts a header before the chunks in the order given and does not check that they belong together,
// so tests can build files the encrypter never wrote.
QByteArray joined(const QByteArray& head, const QList<QByteArray>& chunks) {
    QByteArray file = head;
    for (const QByteArray& chunk : chunks)
        file += chunk;
    return file;
}

// Reads a whole file in memory the way decrypt() reads one from disk, with a key
// already derived: the output, or the outcome that stopped it.
StrongOutcome readInMemory(const QByteArray& file, const StrongKey& key, QByteArray* plain = nullptr) {
    // Cleared first, so a failure before any chunk leaves the caller's buffer empty rather than
    // holding an earlier run's output.
    if (plain)
        plain->clear();
    QBuffer input;
    input.setData(file);
    input.open(QIODevice::ReadOnly);
    StrongHeader header;
    // A file shorter than kSize reaches read() as a short array. Each reading maps to one outcome,
    // and a damaged header gives WrongKeyOrDamaged, the same outcome as a failed chunk check.
    switch (StrongHeader::read(input.read(StrongHeader::kSize), header)) {
    case StrongHeader::Reading::Read:
        break;
    case StrongHeader::Reading::NoMagic:
        return StrongOutcome::NotThisFormat;
    case StrongHeader::Reading::Newer:
        return StrongOutcome::NewerVersion;
    case StrongHeader::Reading::TooCostly:
        return StrongOutcome::TooCostly;
    case StrongHeader::Reading::Damaged:
        return StrongOutcome::WrongKeyOrDamaged;
    }
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // The output is kept even when the stream fails, so tests can check which whole chunks came
    // out before the damaged one.
    const StrongOutcome outcome = StrongCryptFile::decryptStream(input, output, header, key);
    if (plain)
        *plain = output.data();
    return outcome;
}

class StrongCryptFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The plain bytes encrypted in memory with small chunks, so that a small file has many.
    QByteArray sealInMemory(const QByteArray& plain, quint32 chunk, StrongKey& key) {
        // Makes a new header on each call, with the test cost and the given chunk size; the key is
        // derived from that header into key, for the caller to read with.
        const StrongHeader header = StrongCryptFile::newHeader(kTestCost, chunk);
        EXPECT_EQ(StrongCryptFile::deriveKey("secret", header, key), StrongOutcome::Done);
        QBuffer input;
        input.setData(plain);
        input.open(QIODevice::ReadOnly);
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        EXPECT_EQ(StrongCryptFile::encryptStream(input, output, header, key), StrongOutcome::Done);
        return output.data();
    }

    // Removed with its files when the fixture ends; each test works only inside it.
    QTemporaryDir dir_;
};

// Round trips at sizes around the chunk size: empty, one byte, one short of a chunk, exactly one
// chunk (which adds an empty final chunk), three chunks and five bytes, and one case at the
// default cost. Each case checks the file size and the header fields at their offsets.
TEST_F(StrongCryptFileTest, DecryptsBackByteForByteWithTheCostItWasWrittenWith) {
    const struct {
        qsizetype size;
        const char16_t* passPhrase;
        StrongCryptFile::Cost cost;
    } cases[] = {
        {0, u"secret", kTestCost},
        {1, u"あいうえお", kTestCost},
        {StrongCryptFile::kChunkSize - 1, u"secret", kTestCost},
        {StrongCryptFile::kChunkSize, u"ペリド伝票", kTestCost},
        {3 * StrongCryptFile::kChunkSize + 5, u"Passw0rd!", kTestCost},
        {5000, u"既定の強さ", StrongCryptFile::kDefaultCost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray plain = slipText(c.size, static_cast<unsigned>(c.size));
        const QByteArray secret = QString::fromUtf16(c.passPhrase).toUtf8();
        writeBytes(path("plain.prf"), plain);
        // Each case writes the same names, so the previous case's files are removed first.
        QFile::remove(path("x.pcf"));
        QFile::remove(path("back.prf"));
        ASSERT_EQ(StrongCryptFile::encrypt(path("plain.prf"), path("x.pcf"), secret, c.cost),
                  StrongOutcome::Done);

        const QByteArray file = readBytes(path("x.pcf"));
        ASSERT_EQ(file.size(), sealedSize(plain.size(), StrongCryptFile::kChunkSize));
        // Twelve bytes of magic, then the version byte and the derivation byte, both 1. The costs
        // and the chunk size follow as little-endian 32-bit words at offsets 14, 18 and 22.
        EXPECT_EQ(file.left(14), QByteArray("PERIDO-PCF\r\n\x01\x01", 14));
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 14), c.cost.opsLimit);
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 18), c.cost.memLimitKiB);
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 22), StrongCryptFile::kChunkSize);
        // Checked only for plain text longer than 16 bytes, so the probe is long enough not to
        // turn up in the cipher text by chance.
        if (plain.size() > 16)
            EXPECT_FALSE(file.contains(plain.left(16)));

        ASSERT_EQ(StrongCryptFile::decrypt(path("x.pcf"), path("back.prf"), secret), StrongOutcome::Done);
        EXPECT_EQ(readBytes(path("back.prf")), plain);
    }
    EXPECT_GE(StrongCryptFile::kDefaultCost.memLimitKiB, 64u * 1024) << "at least 64 MiB";
}

// A fresh salt and stream header each time: the same file and key never give the same bytes.
TEST_F(StrongCryptFileTest, TheSameFileAndKeyEncryptDifferentlyEachTime) {
    writeBytes(path("plain.prf"), slipText(3000));
    ASSERT_EQ(StrongCryptFile::encrypt(path("plain.prf"), path("a.pcf"), "secret", kTestCost),
              StrongOutcome::Done);
    ASSERT_EQ(StrongCryptFile::encrypt(path("plain.prf"), path("b.pcf"), "secret", kTestCost),
              StrongOutcome::Done);
    const QByteArray a = readBytes(path("a.pcf"));
    const QByteArray b = readBytes(path("b.pcf"));
    // The salt begins at byte 26. The two files must differ in its first 16 bytes and in
    // everything after the header.
    EXPECT_NE(a.mid(26, 16), b.mid(26, 16));
    EXPECT_NE(a.mid(StrongHeader::kSize), b.mid(StrongHeader::kSize));
}

// Every bit of a file with many chunks, flipped one at a time, and every shorter
// file: each is refused, before any bytes of a changed chunk come out.
TEST_F(StrongCryptFileTest, AnyFlippedBitOrCutIsDetected) {
    StrongKey key;
    // 3 * 1024 + 300 noise bytes in 1024-byte chunks make three full chunks and a final one of 300
    // bytes, so the flips land in the header, in the middle chunks and in the final chunk.
    const QByteArray plain = noise(3 * 1024 + 300);
    const QByteArray file = sealInMemory(plain, 1024, key);
    ASSERT_EQ(file.size(), sealedSize(plain.size(), 1024));
    QByteArray back;
    // A clean read comes first, so the failures below come from the change and not from the
    // sealing.
    ASSERT_EQ(readInMemory(file, key, &back), StrongOutcome::Done);
    ASSERT_EQ(back, plain);

    for (qsizetype at = 0; at < file.size(); ++at) {
        QByteArray changed = file;
        // Flips bit at % 8 of byte at, so the bit position changed cycles through all eight along
        // the file.
        changed[at] = static_cast<char>(changed[at] ^ (1 << (at % 8)));
        const StrongOutcome outcome = readInMemory(changed, key, &back);
        // The version byte raised reads as a newer version, which the message names as
        // well; a cost raised beyond the limits is refused as such.
        const bool costRaised = at >= 14 && at < 22 && outcome == StrongOutcome::TooCostly;
        // At byte 12 the flipped bit is 1 << (12 % 8) = 16, which turns version 1 into 17. That is
        // greater than 1, so it reads as a newer version.
        const StrongOutcome expected = at == 12 && (1 ^ (1 << (at % 8))) > 1 ? StrongOutcome::NewerVersion
                                       : costRaised                          ? StrongOutcome::TooCostly
                                                    : StrongOutcome::WrongKeyOrDamaged;
        ASSERT_EQ(outcome, expected) << "byte " << at;
        // What came out before the changed chunk is whole chunks of the plain text.
        ASSERT_TRUE(plain.startsWith(back)) << "byte " << at;
        // Only whole chunks before the one holding the changed byte may come out. A flip at kSize
        // + 1041 + 5, in the second chunk, allows 1046 / 1041 * 1024 = 1024 bytes. For header
        // bytes the bound is 0.
        ASSERT_LE(back.size(), std::max<qsizetype>(0, (at - StrongHeader::kSize) / (1024 + kTag) * 1024));
    }
    // Every proper prefix, from empty to one byte short, must be refused. This includes cuts
    // exactly at a chunk boundary, where the last chunk read is whole.
    for (qsizetype size = 0; size < file.size(); ++size)
        ASSERT_NE(readInMemory(file.left(size), key), StrongOutcome::Done) << "cut to " << size;
}

TEST_F(StrongCryptFileTest, ReorderedDroppedRepeatedOrAddedChunksAreDetected) {
    StrongKey key;
    // 4 * 1024 + 10 bytes make four full chunks and a final one of 10 bytes, five in all, which
    // the assertion below relies on for indexes 0 to 4.
    const QByteArray file = sealInMemory(noise(4 * 1024 + 10), 1024, key);
    const QByteArray head = file.left(StrongHeader::kSize);
    const QList<QByteArray> chunks = chunksOf(file, 1024);
    ASSERT_EQ(chunks.size(), 5);
    // Builds a file from the original header and the chunks at the given indexes, in that order;
    // repeats and gaps are allowed.
    const auto with = [&](QList<int> order) {
        QList<QByteArray> picked;
        for (int i : order)
            picked << chunks[i];
        return joined(head, picked);
    };
    // Each case keeps every chunk's bytes intact and changes only their order, their count or
    // where they come from. The last case puts in the chunk at the same place from another
    // encryption.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"first two swapped", with({1, 0, 2, 3, 4})},
        {"middle two swapped", with({0, 2, 1, 3, 4})},
        {"final moved forward", with({0, 1, 2, 4, 3})},
        {"middle dropped", with({0, 1, 3, 4})},
        {"final dropped", with({0, 1, 2, 3})},
        {"chunk repeated", with({0, 1, 1, 2, 3, 4})},
        {"bytes after the final chunk", file + "x"},
        {"another file's chunk", joined(head, {chunks[0],
                                               sealInMemory(noise(4 * 1024 + 10), 1024, key)
                                                   .mid(StrongHeader::kSize + 1024 + kTag, 1024 + kTag),
                                               chunks[2], chunks[3], chunks[4]})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readInMemory(c.bytes, key), StrongOutcome::WrongKeyOrDamaged) << c.name;
}

TEST_F(StrongCryptFileTest, HeadersOutsideTheLimitsAreRefusedBeforeAnyWork) {
    // A chunk size of 4096 lies inside the chunk limits the cases probe.
    StrongHeader good = StrongCryptFile::newHeader(kTestCost, 4096);
    // Writes value as a little-endian 32-bit word at offset at, in a copy of the good header: 14
    // for passes, 18 for memory in KiB, 22 for the chunk size.
    const auto changed = [&](int at, quint32 value) {
        QByteArray bytes = good.bytes();
        qToLittleEndian<quint32>(value, bytes.data() + at);
        return bytes;
    };
    QByteArray newer = good.bytes();
    // Version 2 is newer than this reader knows, while derivation 2 is unknown and counts as
    // damage, not as a newer file.
    newer[12] = 2;
    QByteArray otherDerivation = good.bytes();
    otherDerivation[13] = 2;
    // The cases test each limit on both sides. Passes run from 1 to 4 and memory from 8 * 1024 to
    // 1024 * 1024 KiB; below these is damage and above them is TooCostly. Chunk sizes 1023 and
    // 1024 * 1024 + 1 are damage. Up to six changed magic bytes of twelve still count as this
    // format; seven make it another.
    const struct {
        const char* name;
        QByteArray bytes;
        StrongHeader::Reading expected;
    } cases[] = {
        {"good", good.bytes(), StrongHeader::Reading::Read},
        {"empty", QByteArray(), StrongHeader::Reading::NoMagic},
        {"old format", noise(66), StrongHeader::Reading::NoMagic},
        {"magic with two bytes changed", "PERIDO_PCF\n\n" + good.bytes().mid(12),
         StrongHeader::Reading::Damaged},
        // Damage to half the magic is still damage, not a file of the old format.
        {"magic with six bytes changed", "perido-PCF\r\n" + good.bytes().mid(12),
         StrongHeader::Reading::Damaged},
        {"magic with seven bytes changed", "perido_PCF\r\n" + good.bytes().mid(12),
         StrongHeader::Reading::NoMagic},
        {"magic only", "PERIDO-PCF\r\n", StrongHeader::Reading::Damaged},
        {"cut in the salt", good.bytes().left(30), StrongHeader::Reading::Damaged},
        {"newer version", newer, StrongHeader::Reading::Newer},
        {"unknown derivation", otherDerivation, StrongHeader::Reading::Damaged},
        {"no passes", changed(14, 0), StrongHeader::Reading::Damaged},
        // At most what libsodium calls sensitive: 4 passes over 1 GiB.
        {"sensitive passes", changed(14, 4), StrongHeader::Reading::Read},
        {"too many passes", changed(14, 5), StrongHeader::Reading::TooCostly},
        {"32 passes", changed(14, 32), StrongHeader::Reading::TooCostly},
        {"too little memory", changed(18, 8 * 1024 - 1), StrongHeader::Reading::Damaged},
        {"sensitive memory", changed(18, 1024 * 1024), StrongHeader::Reading::Read},
        {"too much memory", changed(18, 1024 * 1024 + 1), StrongHeader::Reading::TooCostly},
        {"chunk too small", changed(22, 1023), StrongHeader::Reading::Damaged},
        {"chunk too large", changed(22, 1024 * 1024 + 1), StrongHeader::Reading::Damaged},
    };
    for (const auto& c : cases) {
        StrongHeader header;
        EXPECT_EQ(StrongHeader::read(c.bytes, header), c.expected) << c.name;
        // A header that reads must write back the same bytes, salt included.
        if (c.expected == StrongHeader::Reading::Read)
            EXPECT_EQ(header.bytes(), c.bytes);
    }
}

// Through the cipher the windows and the tool use: the format is told by the file,
// and a wrong key or a damaged file says so and leaves no output.
class PcfCipherTest : public StrongCryptFileTest {
protected:
    // Members are built in declaration order: prompter_, then legacy_, then pcf_. These
    // initialisers need that order, because each takes the member before it.
    PcfCipherTest() : legacy_(prompter_, sharedKeys()), pcf_(legacy_) {}

    testsupport::ScriptedPrompter prompter_;
    cipher::clsCryptFile legacy_;
    PcfCipher pcf_;
};

TEST_F(PcfCipherTest, WrongKeysAndDamagedFilesGiveTheReasonAndNoOutput) {
    // 3 * kChunkSize + 100 bytes give four chunks, so chunks.mid(0, 3) is the file without its
    // final chunk.
    const QByteArray plain = slipText(3 * StrongCryptFile::kChunkSize + 100);
    writeBytes(path("plain.prf"), plain);
    ASSERT_EQ(StrongCryptFile::encrypt(path("plain.prf"), path("good.pcf"),
                                       QStringLiteral("伝票の鍵").toUtf8(), kTestCost),
              StrongOutcome::Done);
    const QByteArray good = readBytes(path("good.pcf"));
    const QList<QByteArray> chunks = chunksOf(good, StrongCryptFile::kChunkSize);
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = good;
        // 0x20 flips the case of an ASCII letter, so flipped(3) changes one magic byte. At 15 it
        // adds 0x20 * 256 to the test cost's single pass, giving 8193 passes, past the limit. At
        // 19 it clears the only set bit of the memory cost 8 * 1024 = 0x2000, giving 0 KiB, below
        // the limit and so damage.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    QByteArray threeMagicBytes = good;
    // Three lower-cased magic bytes are few enough to count as a damaged header of this format,
    // not as a file of the old one.
    threeMagicBytes.replace(0, 3, "per");
    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* passPhrase;
        QString reason;
    } cases[] = {
        {"right", good, u"伝票の鍵", QString()},
        {"wrong pass phrase", good, u"伝票の鑰", kWrongKey},
        // The old format hashed only as many bytes as the pass phrase has characters.
        {"same first bytes", good, u"伝票の", kWrongKey},
        {"magic byte", flipped(3), u"伝票の鍵", kWrongKey},
        {"three magic bytes", threeMagicBytes, u"伝票の鍵", kWrongKey},
        {"cost", flipped(15), u"伝票の鍵", PcfCipher::message(StrongOutcome::TooCostly)},
        {"memory", flipped(19), u"伝票の鍵", kWrongKey},
        {"salt", flipped(30), u"伝票の鍵", kWrongKey},
        {"first chunk", flipped(StrongHeader::kSize + 5), u"伝票の鍵", kWrongKey},
        {"last byte", flipped(good.size() - 1), u"伝票の鍵", kWrongKey},
        {"tail cut off", good.left(good.size() - 1000), u"伝票の鍵", kWrongKey},
        {"final chunk cut off", joined(good.left(StrongHeader::kSize), chunks.mid(0, 3)), u"伝票の鍵",
         kWrongKey},
        {"chunks swapped",
         joined(good.left(StrongHeader::kSize), {chunks[1], chunks[0], chunks[2], chunks[3]}), u"伝票の鍵",
         kWrongKey},
        // Too short for either format: never tried as the old one.
        {"cut below its head", good.left(65), u"伝票の鍵", kDamaged},
        {"cut to 11 bytes", good.left(11), u"伝票の鍵", kDamaged},
        {"empty", QByteArray(), u"伝票の鍵", kDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("in.pcf"), c.bytes);
        QFile::remove(path("out.prf"));
        // An empty reason marks the one case expected to succeed.
        const bool right = c.reason.isEmpty();
        // The same call serves every case, because the format is chosen from the file's head and
        // not by the caller.
        const cipher::PcfOutcome outcome = pcfDecrypt(
            pcf_, path("in.pcf"), path("out.prf"), FileKey::fromPassPhrase(QString::fromUtf16(c.passPhrase)));
        EXPECT_EQ(outcome.ok(), right);
        EXPECT_EQ(outcome.reason, c.reason);
        // On any failure no output file may exist, and the input is never changed.
        EXPECT_EQ(QFileInfo::exists(path("out.prf")), right);
        if (right)
            EXPECT_EQ(readBytes(path("out.prf")), plain);
        EXPECT_EQ(readBytes(path("in.pcf")), c.bytes);
        // The listing includes hidden files, so a temporary file left beside the output would show
        // here.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  right ? QStringList({"good.pcf", "in.pcf", "out.prf", "plain.prf"})
                        : QStringList({"good.pcf", "in.pcf", "plain.prf"}));
    }
}

// A header that asks for more derivation than a reader allows is refused before
// any is done, with a reason of its own.
TEST_F(PcfCipherTest, ACostlyHeaderIsRefusedWithoutDerivingAKey) {
    // 32 passes over 1 GiB: the memory is at its own limit, so only the passes are past theirs.
    writeBytes(path("plain.prf"), slipText(5000));
    ASSERT_EQ(StrongCryptFile::encrypt(path("plain.prf"), path("good.pcf"), "secret", kTestCost),
              StrongOutcome::Done);
    QByteArray costly = readBytes(path("good.pcf"));
    qToLittleEndian<quint32>(32, costly.data() + 14);
    qToLittleEndian<quint32>(1024 * 1024, costly.data() + 18);
    writeBytes(path("costly.pcf"), costly);
    int derivations = 0;
    // Counts each piece of slow work PcfCipher hands over and runs it at once; a count of 0 shows
    // that no key was derived.
    struct Counting : cipher::SlowWork {
        int& count;
        explicit Counting(int& c) : count(c) {}
        bool run(std::function<void()> work) override {
            ++count;
            work();
            return true;
        }
    } counting(derivations);
    pcf_.setSlowWork(counting);
    const cipher::PcfOutcome outcome =
        pcfDecrypt(pcf_, path("costly.pcf"), path("out.prf"), FileKey::fromPassPhrase("secret"));
    EXPECT_EQ(outcome.status, cipher::PcfOutcome::Status::Failed);
    EXPECT_EQ(outcome.reason, PcfCipher::message(StrongOutcome::TooCostly));
    EXPECT_EQ(derivations, 0);
    EXPECT_FALSE(QFileInfo::exists(path("out.prf")));
}

// Cancelled while the key is derived: no output, no message.
TEST_F(PcfCipherTest, ACancelledDerivationWritesNothing) {
    writeBytes(path("plain.prf"), slipText(5000));
    struct Cancelling : cipher::SlowWork {
        // Returns false without running the work, which is how a cancel during derivation reaches
        // PcfCipher.
        bool run(std::function<void()>) override { return false; }
    } cancelling;
    pcf_.setSlowWork(cancelling);
    const cipher::PcfOutcome outcome = pcfEncrypt(pcf_, PcfFormat::Strong, path("plain.prf"), path("x.pcf"),
                                                  FileKey::fromPassPhrase("secret"));
    EXPECT_EQ(outcome.status, cipher::PcfOutcome::Status::Cancelled);
    EXPECT_EQ(outcome.reason, QString());
    EXPECT_FALSE(QFileInfo::exists(path("x.pcf")));
}

TEST_F(PcfCipherTest, EachFormatRoundTripsAndIsToldApartByItsHead) {
    const QByteArray plain = slipFile();
    writeBytes(path("plain.prf"), plain);
    // An empty file has no header and is reported as damaged, unlike a missing path or a folder,
    // which have no kind at all.
    writeBytes(path("empty.pcf"), QByteArray());
    for (PcfFormat format : {PcfFormat::Strong, PcfFormat::Legacy}) {
        SCOPED_TRACE(cipher::pcfFormatName(format).toStdString());
        const QString name = cipher::pcfFormatSetting(format);
        const FileKey key = FileKey::fromPassPhrase(QStringLiteral("あいうえお"));
        // The file's head must name its format, and decrypting with the same key must give the
        // plain bytes back.
        ASSERT_TRUE(pcfEncrypt(pcf_, format, path("plain.prf"), path(name + ".pcf"), key).ok());
        EXPECT_EQ(cipher::pcfFileKindOf(path(name + ".pcf")),
                  format == PcfFormat::Strong ? PcfFileKind::Strong : PcfFileKind::Legacy);
        ASSERT_TRUE(pcfDecrypt(pcf_, path(name + ".pcf"), path(name + ".prf"), key).ok());
        EXPECT_EQ(readBytes(path(name + ".prf")), plain);
    }
    EXPECT_EQ(cipher::pcfFileKindOf(path("empty.pcf")), PcfFileKind::Damaged);
    EXPECT_EQ(cipher::pcfFileKindOf(path("missing.pcf")), std::nullopt);
    EXPECT_EQ(cipher::pcfFileKindOf(dir_.path()), std::nullopt);
    // An empty setting chooses the strong format; "legacy" is the setting for the old one.
    EXPECT_EQ(cipher::pcfFormatFromSetting(QString()), PcfFormat::Strong);
    EXPECT_EQ(cipher::pcfFormatFromSetting(QStringLiteral("legacy")), PcfFormat::Legacy);
}

// The old format has no check of its own: only a slip file counts as its result,
// under the 40-bit key and then the 128-bit one; anything else leaves the output
// empty, whatever the key.
TEST_F(PcfCipherTest, TheOldFormatCountsOnlyASlipFile) {
    const QByteArray slip = slipFile(3);
    writeBytes(path("slip.prf"), slip);
    writeBytes(path("text.txt"), slipText(4000));
    // The old-format files come from openssl with the 40-bit and the 128-bit key, plus one that
    // holds text that is not a slip file.
    opensslRc4(path("slip.prf"), path("40.pcf"), rc4Key40(QStringLiteral("伝票の鍵")));
    opensslRc4(path("slip.prf"), path("128.pcf"), rc4Key128(QStringLiteral("伝票の鍵")));
    opensslRc4(path("text.txt"), path("text.pcf"), rc4Key40(QStringLiteral("伝票の鍵")));
    const struct {
        const char* name;
        const char* file;
        const char16_t* passPhrase;
        bool slipFile;
    } cases[] = {
        {"40-bit key", "40.pcf", u"伝票の鍵", true},
        {"128-bit key", "128.pcf", u"伝票の鍵", true},
        {"wrong pass phrase", "40.pcf", u"伝表の鍵", false},
        {"wrong pass phrase, 128-bit file", "128.pcf", u"伝表の鍵", false},
        {"text that is no slip file", "text.pcf", u"伝票の鍵", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("out.prf"));
        const cipher::PcfOutcome outcome = pcfDecrypt(
            pcf_, path(c.file), path("out.prf"), FileKey::fromPassPhrase(QString::fromUtf16(c.passPhrase)));
        // Each failure is NotASlipFile with the same reason, whether the key is wrong or the plain
        // text is not a slip file.
        EXPECT_EQ(outcome.status,
                  c.slipFile ? cipher::PcfOutcome::Status::Done : cipher::PcfOutcome::Status::NotASlipFile);
        EXPECT_EQ(outcome.reason, c.slipFile ? QString() : kNotASlipFile);
        if (c.slipFile)
            EXPECT_EQ(readBytes(path("out.prf")), slip);
        else
            EXPECT_FALSE(QFileInfo::exists(path("out.prf")));
    }

    // Into an output that is kept, the noise of a wrong key does not stay behind.
    cipher::OutputFile output(path("kept.prf"));
    EXPECT_EQ(pcf_.decrypt(path("40.pcf"), output.device(), FileKey::fromPassPhrase("wrong")).status,
              cipher::PcfOutcome::Status::NotASlipFile);
    EXPECT_EQ(output.device().size(), 0);

    // So the old format takes no file it could not give back.
    const cipher::PcfOutcome refused = pcfEncrypt(pcf_, PcfFormat::Legacy, path("text.txt"), path("t.pcf"),
                                                  FileKey::fromPassPhrase("secret"));
    EXPECT_EQ(refused.reason, QStringLiteral("旧版互換の形式で暗号化できるのは伝票ファイルだけです。"));
    EXPECT_FALSE(QFileInfo::exists(path("t.pcf")));
}

// Only the old format has a layout without a key.
TEST_F(PcfCipherTest, TheStrongFormatNeedsAKey) {
    writeBytes(path("plain.prf"), slipText(100));
    // The key file starts with a line break, so its first item is empty, the same as an empty pass
    // phrase.
    writeBytes(path("blank.pkf"), "\r\nnoise");
    const std::optional<FileKey> blank = FileKey::fromKeyFile(path("blank.pkf"));
    ASSERT_TRUE(blank);
    // Both keys can be built, yet the strong format refuses both and no x.pcf is left.
    for (const FileKey& key : {FileKey::fromPassPhrase(QString()), *blank}) {
        const cipher::PcfOutcome outcome =
            pcfEncrypt(pcf_, PcfFormat::Strong, path("plain.prf"), path("x.pcf"), key);
        EXPECT_EQ(outcome.reason, QStringLiteral("新形式では暗号キーか暗号キーファイルが必要です。"));
        EXPECT_FALSE(QFileInfo::exists(path("x.pcf")));
    }
}

// A generated key file is noise: its item's bytes are the secret as they stand,
// where decoding them from code page 932 would make different files alike.
TEST_F(PcfCipherTest, KeyFilesGiveTheirItemsBytes) {
    writeBytes(path("plain.prf"), slipText(2000));
    // The two files' first items are six bytes each and differ in the third byte. a ends its first
    // item at a comma and b at a line break.
    writeBytes(path("a.pkf"), QByteArray("\xfd\x01\x85\x40\xa0z,rest", 10));
    writeBytes(path("b.pkf"), QByteArray("\xfd\x01\x86\x40\xa0z\r\nrest", 11));
    const std::optional<FileKey> a = FileKey::fromKeyFile(path("a.pkf"));
    const std::optional<FileKey> b = FileKey::fromKeyFile(path("b.pkf"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->strongSecret(), QByteArray("\xfd\x01\x85\x40\xa0z", 6));
    EXPECT_EQ(a->legacyPassPhrase(), b->legacyPassPhrase()) << "bytes code page 932 does not define";
    EXPECT_NE(a->strongSecret(), b->strongSecret());

    ASSERT_TRUE(pcfEncrypt(pcf_, PcfFormat::Strong, path("plain.prf"), path("x.pcf"), *a).ok());
    // A key that matches a's under the old decoding still fails the strong format, which takes the
    // raw bytes.
    EXPECT_EQ(pcfDecrypt(pcf_, path("x.pcf"), path("b.prf"), *b).reason, kWrongKey);
    ASSERT_TRUE(pcfDecrypt(pcf_, path("x.pcf"), path("a.prf"), *a).ok());
    EXPECT_EQ(readBytes(path("a.prf")), readBytes(path("plain.prf")));
}

} // namespace
