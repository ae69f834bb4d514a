/*
 * Tests clsCryptFile's file encryption and decryption through a fixture that records every
 * Crypting (total, count) pair and counts Crypted calls. Each call sets the input file, output
 * file and pass phrase on the same object, then runs Encrypt or Decrypt. Round trips cover both
 * the pass-phrase layout and the wrapped-key layout. Other tests check progress per chunk, which
 * pass-phrase bytes reach the hash, and byte agreement with the openssl tool. The rest check
 * failures on missing, existing, cut or foreign files, unwritable key stores and a missing
 * provider, all inside one temporary directory per test.
 */
#include "crypt/clsCryptFile.h"

#include "tests/crypt/CryptTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

using cipher::clsCryptFile;
using platform::MessageIcon;
using namespace crypttest;

namespace {

using Events = std::vector<std::pair<qint64, qint64>>;

// Packs a 32-bit value as four little-endian bytes, the form of the wrapped-key file's length
// prefix; for example, littleEndian(12) gives 0c 00 00 00.
QByteArray littleEndian(qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

class CryptFileTest : public ::testing::Test {
protected:
    CryptFileTest() {
        // Every progress call appends its pair, so a test can compare the whole sequence in order;
        // Crypted only counts, and run checks that count.
        cCrypt_.Crypting = [this](qint64 total, qint64 count) { events_.emplace_back(total, count); };
        cCrypt_.Crypted = [this] { ++crypted_; };
    }

    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

    // Clears the events and counter first so each call's record stands alone. The setters
    // overwrite the values left on cCrypt_ by the previous call. Crypted must fire exactly once
    // even when the call returns false.
    bool run(bool encrypt, const QString& in, const QString& out, const QString& passPhrase) {
        events_.clear();
        crypted_ = 0;
        cCrypt_.setInFile(in);
        cCrypt_.setOutFile(out);
        cCrypt_.setPassword(passPhrase);
        const bool result = encrypt ? cCrypt_.Encrypt() : cCrypt_.Decrypt();
        EXPECT_EQ(crypted_, 1) << "Crypted once at the end of every call";
        return result;
    }
    // The default empty pass phrase selects the wrapped-key layout, as CryptFileRoundTrip checks.
    bool encrypt(const QString& in, const QString& out, const QString& passPhrase = QString()) {
        return run(true, in, out, passPhrase);
    }
    bool decrypt(const QString& in, const QString& out, const QString& passPhrase = QString()) {
        return run(false, in, out, passPhrase);
    }

    // The plain text written to a file of its own, encrypted; the encrypted bytes.
    QByteArray encrypted(const QByteArray& plain, const QString& passPhrase, const char* name = "x.pcf") {
        // Plain text always lands in plain.prf, which later steps reuse as the input for openssl
        // and for the other user's encryption.
        writeBytes(path("plain.prf"), plain);
        // The target is removed first because encrypting onto an existing file fails.
        QFile::remove(path(name));
        EXPECT_TRUE(encrypt(path("plain.prf"), path(name), passPhrase));
        return readBytes(path(name));
    }

    // Fresh for each test; path() builds every file name inside it.
    QTemporaryDir dir_;
    // Receives the notices the code under test shows; tests script each expected one with
    // expectNotice and check done().
    testsupport::ScriptedPrompter prompter_;
    // Declared after prompter_, so the prompter is constructed before cCrypt_ takes it.
    clsCryptFile cCrypt_{prompter_, sharedKeys()};
    Events events_;
    int crypted_ = 0;
};

// name becomes the instance's suffix, an empty passPhrase picks the wrapped-key layout, and size
// is the number of noise bytes.
struct RoundTrip {
    const char* name;
    const char16_t* passPhrase;
    qsizetype size;
};

class CryptFileRoundTrip : public CryptFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CryptFileRoundTrip, DecryptsBackByteForByte) {
    const QString passPhrase = QString::fromUtf16(GetParam().passPhrase);
    const QByteArray plain = noise(GetParam().size);
    const QByteArray cipherText = encrypted(plain, passPhrase);
    // The last encryption event reports the input size as both total and count, for example (1003,
    // 1003).
    EXPECT_EQ(events_.back(), Events::value_type(plain.size(), plain.size()));

    if (passPhrase.isEmpty()) {
        // Wrapped-key layout: the blob's length, the blob, then as many bytes as the input.
        ASSERT_EQ(cipherText.size(), 4 + kBlobSize + plain.size());
        // The length prefix must equal kBlobSize, and the next twelve bytes must match a fixed
        // prefix of the blob.
        EXPECT_EQ(cipherText.left(4), littleEndian(kBlobSize));
        EXPECT_EQ(cipherText.mid(4, 12).toHex(), "010200000168000000a40000");
    } else {
        // With a pass phrase there is no header, so the output is exactly as long as the input.
        ASSERT_EQ(cipherText.size(), plain.size());
    }
    // Skipped for empty input, where both sides are empty and would compare equal.
    if (!plain.isEmpty())
        EXPECT_NE(cipherText.right(plain.size()), plain);

    ASSERT_TRUE(decrypt(path("x.pcf"), path("back.prf"), passPhrase));
    EXPECT_EQ(readBytes(path("back.prf")), plain);
    // On decryption the total is the encrypted file's size, header included, while the count is
    // the bytes written; for Wrapped that is (4 + kBlobSize + 2005, 2005).
    EXPECT_EQ(events_.back(), Events::value_type(cipherText.size(), plain.size()));
}

// Sizes sit at zero, near one chunk, and well beyond many chunks.
INSTANTIATE_TEST_SUITE_P(Layouts, CryptFileRoundTrip,
                         ::testing::Values(RoundTrip{"AsciiEmpty", u"secret", 0},
                                           RoundTrip{"Ascii", u"secret", 1003},
                                           RoundTrip{"AsciiLarge", u"Passw0rd!", 300000},
                                           RoundTrip{"DoubleByte", u"暗号キー", 3006},
                                           RoundTrip{"DoubleByteLarge", u"ペリド伝票", 250001},
                                           RoundTrip{"WrappedEmpty", u"", 0}, RoundTrip{"Wrapped", u"", 2005},
                                           RoundTrip{"WrappedLarge", u"", 300000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Crypting after every chunk of 1,002 bytes, the final chunk possibly empty.
TEST_F(CryptFileTest, CryptingFollowsEveryChunk) {
    const struct {
        qsizetype size;
        Events expected;
    } cases[] = {
        {0, {{0, 0}}},
        {1, {{1, 1}}},
        {1001, {{1001, 1001}}},
        {1002, {{1002, 1002}, {1002, 1002}}},
        {1003, {{1003, 1002}, {1003, 1003}}},
        {2004, {{2004, 1002}, {2004, 2004}, {2004, 2004}}},
    };
    // For example, 2004 bytes gives (2004, 1002) after the first chunk, then (2004, 2004) after
    // the second, and again (2004, 2004) for the empty final read. 1001 bytes fits one chunk, so
    // it gives a single event.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        encrypted(noise(c.size), QStringLiteral("secret"));
        EXPECT_EQ(events_, c.expected);
        // Decrypting a wrapped-key file counts its header in the total but not in the bytes written.
        encrypted(noise(c.size), QString());
        // Each size decrypts into its own back<size> file, so no output already exists.
        ASSERT_TRUE(decrypt(path("x.pcf"), path(QString("back%1").arg(c.size).toLatin1()), QString()));
        // For example, size 1003 expects (1003 + 4 + kBlobSize, 1002) and then (1003 + 4 +
        // kBlobSize, 1003).
        Events withHeader = c.expected;
        for (auto& event : withHeader)
            event.first += 4 + kBlobSize;
        EXPECT_EQ(events_, withHeader);
    }
}

// The hashed bytes are the code page 932 form cut to the pass phrase's length in characters.
TEST_F(CryptFileTest, PassPhrasesAgreeingInTheirFirstBytesEncryptAlike) {
    const QByteArray plain = noise(5000);
    const struct {
        const char16_t* first;
        const char16_t* second;
        bool alike;
    } cases[] = {
        {u"漢字", u"漢語", true},             // 4 bytes each, the first 2 hashed: 漢
        {u"漢字ab", u"漢字cd", true},         // 6 bytes, 4 hashed: 漢字
        {u"暗号暗号暗", u"暗号暗号号", true}, // 5 characters, 5 bytes hashed
        {u"abcde", u"abcdf", false},
        {u"字漢", u"漢字", false},
        {u"ab", u"abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.first).toStdString());
        // Separate output names keep both ciphertexts. Equal ciphertexts of the same plain text
        // mean both pass phrases produced the same key.
        const QByteArray first = encrypted(plain, QString::fromUtf16(c.first), "first.pcf");
        const QByteArray second = encrypted(plain, QString::fromUtf16(c.second), "second.pcf");
        EXPECT_EQ(first == second, c.alike);
    }
    // Checks the byte form directly: two characters keep two bytes.
    EXPECT_EQ(clsCryptFile::passPhraseBytes(QStringLiteral("漢字")), QByteArray("\x8a\xbf"));
}

// The openssl tool with the key the earlier builds derived: MD5 bytes 0 to 4 and
// eleven zero bytes. Its files are what those builds wrote. With the whole digest
// as the key, what a 128-bit cipher service wrote.
class CryptFileOpenssl : public CryptFileTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(CryptFileOpenssl, AgreesByteForByte) {
    const QString passPhrase = QString::fromUtf16(GetParam());
    const QByteArray plain = noise(70001, 7);
    const struct {
        clsCryptFile::PassPhraseKey length;
        QByteArray key;
    } keys[] = {{clsCryptFile::PassPhraseKey::FirstFiveBytes, rc4Key40(passPhrase)},
                {clsCryptFile::PassPhraseKey::WholeDigest, rc4Key128(passPhrase)}};
    // setKeyLength persists on cCrypt_, so each pass sets it before encrypting. FirstFiveBytes
    // pairs with rc4Key40 and WholeDigest with rc4Key128.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key.toHex().toStdString());
        cCrypt_.setKeyLength(k.length);
        const QByteArray ours = encrypted(plain, passPhrase);
        // Outputs from the previous pass are removed because writing onto an existing file fails;
        // back.prf is removed for the same reason before decrypting.
        QFile::remove(path("theirs.pcf"));
        opensslRc4(path("plain.prf"), path("theirs.pcf"), k.key);
        EXPECT_EQ(ours, readBytes(path("theirs.pcf")));

        // A file written elsewhere with the same key decrypts here.
        QFile::remove(path("back.prf"));
        ASSERT_TRUE(decrypt(path("theirs.pcf"), path("back.prf"), passPhrase));
        EXPECT_EQ(readBytes(path("back.prf")), plain);
    }
}

// Instances are named by index, since gtest names allow only ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(PassPhrases, CryptFileOpenssl,
                         ::testing::Values(u"secret", u"パスワード", u"ｱｲｳｴｵ12345", u"伝票x"),
                         [](const auto& info) { return std::to_string(info.index); });

// In both directions, a missing input, a directory as input, and an existing output each return
// false with no notice scripted and no progress event. The existing file keeps its bytes with
// either layout.
TEST_F(CryptFileTest, MissingInputOrExistingOutputFailsSilently) {
    writeBytes(path("plain.prf"), "slip");
    writeBytes(path("taken.pcf"), "earlier");
    QDir(dir_.path()).mkdir(QStringLiteral("folder"));
    for (bool encrypting : {true, false}) {
        SCOPED_TRACE(encrypting);
        EXPECT_FALSE(run(encrypting, path("missing.prf"), path("out.pcf"), QStringLiteral("secret")));
        EXPECT_FALSE(run(encrypting, path("folder"), path("out.pcf"), QStringLiteral("secret")));
        EXPECT_FALSE(QFileInfo::exists(path("out.pcf")));
        EXPECT_FALSE(run(encrypting, path("plain.prf"), path("taken.pcf"), QStringLiteral("secret")));
        EXPECT_FALSE(run(encrypting, path("plain.prf"), path("taken.pcf"), QString()));
        EXPECT_EQ(readBytes(path("taken.pcf")), "earlier");
        EXPECT_TRUE(events_.empty());
    }
}

// Every write that fails ends with false and leaves nothing under the destination's name.
TEST_F(CryptFileTest, FailedWritesLeaveNoOutput) {
    const QByteArray plain = noise(50000);
    writeBytes(path("plain.prf"), plain);
    writeBytes(path("file"), "a file");
    const QString targets[] = {path("cut.pcf"), path("file/x.pcf"), path("missing/x.pcf")};
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        for (const QString& passPhrase : {QStringLiteral("secret"), QString()}) {
            {
                // Only cut.pcf runs under a 20000-byte limit, so its 50000-byte write fails
                // partway through. The other targets fail because their parent is a file or does
                // not exist. The limit is scoped to the block so it ends before the existence
                // check.
                std::optional<filestest::FileSizeLimit> limit;
                if (target == targets[0])
                    limit.emplace(20000);
                EXPECT_FALSE(encrypt(path("plain.prf"), target, passPhrase));
            }
            EXPECT_FALSE(QFileInfo::exists(target));
        }
    }
    EXPECT_EQ(readBytes(path("plain.prf")), plain);
    // Only the test's own two files remain, so no leftover file sits beside any target either.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"file", "plain.prf"}));
}

// bytes builds the damaged file from a valid wrapped-key file and a pass-phrase-layout file of the
// same plain text.
struct BadFile {
    const char* name;
    QByteArray (*bytes)(const QByteArray& wrapped, const QByteArray& passPhraseFile);
};

class CryptFileBadWrapped : public CryptFileTest, public ::testing::WithParamInterface<BadFile> {};

// A wrapped-key file that is cut off, empty, of another layout or not one at all:
// false with the import message, and nothing read or allocated beyond the file.
TEST_P(CryptFileBadWrapped, EndsWithTheImportMessage) {
    const QByteArray wrapped = encrypted(noise(3000, 3), QString(), "wrapped.pcf");
    const QByteArray passPhraseFile = encrypted(noise(3000, 3), QStringLiteral("secret"), "pass.pcf");
    const QByteArray bad = GetParam().bytes(wrapped, passPhraseFile);
    writeBytes(path("bad.pcf"), bad);

    // Every damaged file must end in exactly this one error notice.
    prompter_.expectNotice(QStringLiteral("エラー:\n\nCSP暗号キーインポートに失敗しました。"),
                           MessageIcon::Error);
    EXPECT_FALSE(decrypt(path("bad.pcf"), path("out.prf")));
    EXPECT_TRUE(prompter_.done());
    EXPECT_FALSE(QFileInfo::exists(path("out.prf")));
    // Decryption only reads its input and never changes it.
    EXPECT_EQ(readBytes(path("bad.pcf")), bad);
    // No progress event means decryption stopped before any data chunk.
    EXPECT_TRUE(events_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CryptFileBadWrapped,
    ::testing::Values(
        BadFile{"Empty", [](const QByteArray&, const QByteArray&) { return QByteArray(); }},
        BadFile{"ShorterThanTheLength",
                [](const QByteArray&, const QByteArray&) { return QByteArray("\x0c\x01"); }},
        BadFile{"CutInTheBlob",
                [](const QByteArray& w, const QByteArray&) { return w.left(4 + kBlobSize - 1); }},
        BadFile{"ZeroLength",
                [](const QByteArray& w, const QByteArray&) { return littleEndian(0) + w.mid(4); }},
        BadFile{"NegativeLength",
                [](const QByteArray& w, const QByteArray&) { return littleEndian(-kBlobSize) + w.mid(4); }},
        BadFile{"LengthBeyondTheFile",
                [](const QByteArray& w, const QByteArray&) { return littleEndian(0x7FFFFFFF) + w.mid(4); }},
        BadFile{"NotASimpleBlob",
                [](const QByteArray& w, const QByteArray&) {
                    QByteArray b = w;
                    // Changes the first blob byte, part of the prefix the round trip checks.
                    b[4] = 0x06;
                    return b;
                }},
        BadFile{"WrappedKeyAltered",
                [](const QByteArray& w, const QByteArray&) {
                    QByteArray b = w;
                    // Flips bits 100 bytes past the checked prefix, so the length and prefix stay
                    // valid and only the key import can fail.
                    b[4 + 12 + 100] = static_cast<char>(b[4 + 12 + 100] ^ 0x5A);
                    return b;
                }},
        BadFile{"PassPhraseLayout", [](const QByteArray&, const QByteArray& p) { return p; }},
        BadFile{"SlipFile", [](const QByteArray&,
                               const QByteArray&) { return QByteArray("4.01.0816\r\n2024\r\n4\r\n1\r\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Files of the wrapped-key layout open only with the key pair of the user who wrote them.
TEST_F(CryptFileTest, WrappedKeyFilesNeedTheWritersKeyPair) {
    const QByteArray plain = noise(4000);
    encrypted(plain, QString());
    // The store written by the wrapped-key encryption may carry no permission beyond owner and
    // user read and write.
    const QFileInfo store(sharedKeys().path());
    EXPECT_EQ(store.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());

    // A store under another folder acts as a second user with no key pair yet.
    const cipher::KeyExchangeKeyStore otherUser(path("other/keyexchange.pem"));
    clsCryptFile other(prompter_, otherUser);
    other.setInFile(path("x.pcf"));
    other.setOutFile(path("back.prf"));
    prompter_.expectNotice(QStringLiteral("エラー:\n\nCSP暗号キーインポートに失敗しました。"),
                           MessageIcon::Error);
    EXPECT_FALSE(other.Decrypt());
    EXPECT_FALSE(QFileInfo::exists(otherUser.path())) << "decrypting makes no key pair";

    // A second key pair of its own cannot open the first user's file either.
    other.setInFile(path("plain.prf"));
    other.setOutFile(path("other.pcf"));
    // Encrypting with an empty pass phrase creates this user's own key pair in its store.
    EXPECT_TRUE(other.Encrypt());
    other.setInFile(path("x.pcf"));
    other.setOutFile(path("back.prf"));
    prompter_.expectNotice(QStringLiteral("エラー:\n\nCSP暗号キーインポートに失敗しました。"),
                           MessageIcon::Error);
    EXPECT_FALSE(other.Decrypt());
    EXPECT_FALSE(QFileInfo::exists(path("back.prf")));
}

TEST_F(CryptFileTest, NoKeyPairWhereItCannotBeStored) {
    writeBytes(path("plain.prf"), noise(100));
    writeBytes(path("file"), "a file");
    // The store's parent path is a regular file, so no key pair can be saved. Encryption shows the
    // public-key notice and writes no output.
    const cipher::KeyExchangeKeyStore nowhere(path("file/keyexchange.pem"));
    clsCryptFile cCrypt(prompter_, nowhere);
    cCrypt.setInFile(path("plain.prf"));
    cCrypt.setOutFile(path("x.pcf"));
    prompter_.expectNotice(QStringLiteral("エラー:\n\nパブリックキー取得に失敗しました。"),
                           MessageIcon::Error);
    EXPECT_FALSE(cCrypt.Encrypt());
    EXPECT_FALSE(QFileInfo::exists(path("x.pcf")));
}

// Without RC4's provider the service cannot be opened.
TEST_F(CryptFileTest, MissingLegacyProviderIsReported) {
    writeBytes(path("plain.prf"), noise(100));
    // Points OPENSSL_MODULES at the empty temporary directory while modules lives, so the provider
    // cannot load.
    const ScopedEnvironment modules("OPENSSL_MODULES", dir_.path().toLocal8Bit());
    for (bool encrypting : {true, false}) {
        // Scripted once per direction, because each call shows the notice again.
        prompter_.expectNotice(QStringLiteral("エラー:\n\nデフォルトプロバイダハンドル取得に失敗しました。"),
                               MessageIcon::Error);
        EXPECT_FALSE(run(encrypting, path("plain.prf"), path("out"), QStringLiteral("secret")));
        EXPECT_FALSE(QFileInfo::exists(path("out")));
    }
}

} // namespace
