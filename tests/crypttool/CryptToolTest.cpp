// perido-crypt as a script runs it: exit statuses, messages, which files appear.
#include "tests/crypt/CryptTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace crypttest;

namespace {

constexpr qsizetype kChunk = 64 * 1024;
constexpr qsizetype kHead = 66;
constexpr qsizetype kSealedChunk = kChunk + 17;

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class CryptToolTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // In the work folder, with standard input when given.
    Result run(const QStringList& arguments, const QByteArray& input = QByteArray()) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        process.start(QStringLiteral(PERIDO_CRYPT), arguments);
        process.write(input);
        process.closeWriteChannel();
        Result run;
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "perido-crypt did not finish";
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir_;
};

TEST_F(CryptToolTest, EachKindOfKeyRoundTrips) {
    const QByteArray plain = slipText(150000);
    writeBytes(path("slip.prf"), plain);
    writeBytes(path("pass.txt"), QStringLiteral("伝票の合言葉\r\nnext line\n").toUtf8());
    writeBytes(path("key.pkf"), QByteArray("\x85\x40\xfd\x01noise,more", 15));
    const struct {
        const char* name;
        QStringList encryptKey;
        QStringList decryptKey;
        QByteArray input;
    } cases[] = {
        {"pass file", {"--pass-file", "pass.txt"}, {"--pass-file", "pass.txt"}, {}},
        // The first line of the file and of standard input is the same pass phrase.
        {"pass file then descriptor",
         {"--pass-file", "pass.txt"},
         {"--pass-fd", "0"},
         QStringLiteral("伝票の合言葉\n").toUtf8()},
        {"key file", {"--key-file", "key.pkf"}, {"--key-file", "key.pkf"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path("slip.pcf"));
        QFile::remove(path("back.prf"));
        Result encrypted = run(QStringList{"encrypt"} + c.encryptKey + QStringList{"slip.prf", "slip.pcf"});
        ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
        EXPECT_EQ(encrypted.err, QString());
        EXPECT_TRUE(readBytes(path("slip.pcf")).startsWith("PERIDO-PCF\r\n\x01"));
        Result decrypted =
            run(QStringList{"decrypt"} + c.decryptKey + QStringList{"slip.pcf", "back.prf"}, c.input);
        ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
        EXPECT_EQ(readBytes(path("back.prf")), plain);
        // Nothing left over from writing beside the targets.
        EXPECT_EQ(entries(), QStringList({"back.prf", "key.pkf", "pass.txt", "slip.pcf", "slip.prf"}));
    }
}

// A wrong key or a damaged file fails with the reason and touches nothing: not
// even an output that --force would have replaced.
TEST_F(CryptToolTest, WrongKeysAndDamagedFilesWriteNothing) {
    writeBytes(path("slip.prf"), slipText(3 * kChunk + 500));
    writeBytes(path("pass.txt"), "right pass phrase\n");
    writeBytes(path("wrong.txt"), "right pass phrasE\n");
    ASSERT_EQ(run({"encrypt", "--pass-file", "pass.txt", "slip.prf", "good.pcf"}).exitCode, 0);
    const QByteArray good = readBytes(path("good.pcf"));
    ASSERT_EQ(good.size(), kHead + 3 * kSealedChunk + 500 + 17);
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
        return bytes;
    };
    const auto chunk = [&](int n) { return good.mid(kHead + n * kSealedChunk, kSealedChunk); };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* passFile;
    } cases[] = {
        {"wrong pass phrase", good, "wrong.txt"},
        {"magic text", flipped(0), "pass.txt"},
        {"salt", flipped(30), "pass.txt"},
        {"middle chunk", flipped(kHead + kSealedChunk + 1000), "pass.txt"},
        {"last byte", flipped(good.size() - 1), "pass.txt"},
        {"tail cut off", good.left(good.size() - 100), "pass.txt"},
        {"chunks swapped", good.left(kHead) + chunk(1) + chunk(0) + good.mid(kHead + 2 * kSealedChunk),
         "pass.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("in.pcf"), c.bytes);
        writeBytes(path("out.prf"), "earlier");
        const Result result = run({"decrypt", "--force", "--pass-file", c.passFile, "in.pcf", "out.prf"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(
            result.err,
            QStringLiteral("perido-crypt: in.pcf: 暗号キーが正しくないか、暗号ファイルが壊れています。\n"));
        EXPECT_EQ(readBytes(path("out.prf")), "earlier");
        EXPECT_EQ(readBytes(path("in.pcf")), c.bytes);
        EXPECT_EQ(entries(),
                  QStringList({"good.pcf", "in.pcf", "out.prf", "pass.txt", "slip.prf", "wrong.txt"}));
    }
}

// The old format as the earlier builds wrote it: RC4 with the first five bytes of
// the pass phrase's MD5 and eleven zero bytes, which the openssl tool writes alike.
TEST_F(CryptToolTest, TheLegacyFormatIsWhatOpensslWritesWithTheFortyBitKey) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    ASSERT_FALSE(tool.isEmpty()) << "the openssl tool is not installed";
    const QByteArray plain = noise(100003, 5);
    writeBytes(path("slip.prf"), plain);
    writeBytes(path("pass.txt"), "secret5\n");
    const QByteArray key =
        QCryptographicHash::hash("secret5", QCryptographicHash::Md5).left(5) + QByteArray(11, '\0');
    QProcess openssl;
    openssl.start(tool,
                  {"enc", "-rc4", "-nosalt", "-K", QString::fromLatin1(key.toHex()), "-provider", "legacy",
                   "-provider", "default", "-in", path("slip.prf"), "-out", path("theirs.pcf")});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

    const Result encrypted =
        run({"encrypt", "--format", "legacy", "--pass-file", "pass.txt", "slip.prf", "ours.pcf"});
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
    EXPECT_EQ(readBytes(path("ours.pcf")), readBytes(path("theirs.pcf")));

    // Told apart by having no magic text, with or without --format.
    for (const QStringList& format : {QStringList(), QStringList{"--format", "legacy"}}) {
        QFile::remove(path("back.prf"));
        const Result decrypted = run(QStringList{"decrypt"} + format +
                                     QStringList{"--pass-file", "pass.txt", "theirs.pcf", "back.prf"});
        ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
        EXPECT_EQ(readBytes(path("back.prf")), plain);
    }
    const Result refused =
        run({"decrypt", "--format", "strong", "--pass-file", "pass.txt", "theirs.pcf", "x.prf"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              QStringLiteral("perido-crypt: theirs.pcf: 新形式（strong）の暗号ファイルではありません\n"));
    EXPECT_FALSE(QFileInfo::exists(path("x.prf")));
}

TEST_F(CryptToolTest, AnExistingOutputIsReplacedOnlyWithForce) {
    writeBytes(path("slip.prf"), slipText(1000));
    writeBytes(path("pass.txt"), "secret\n");
    writeBytes(path("out.pcf"), "earlier");
    const Result refused = run({"encrypt", "--pass-file", "pass.txt", "slip.prf", "out.pcf"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(
        refused.err,
        QStringLiteral("perido-crypt: out.pcf: 既にあります。置き換えるには --force を指定してください\n"));
    EXPECT_EQ(readBytes(path("out.pcf")), "earlier");

    const Result forced = run({"encrypt", "-f", "--pass-file", "pass.txt", "slip.prf", "out.pcf"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(readBytes(path("out.pcf")).startsWith("PERIDO-PCF"));
    EXPECT_EQ(entries(), QStringList({"out.pcf", "pass.txt", "slip.prf"}));
}

TEST_F(CryptToolTest, BadKeysAndArgumentsStopBeforeAnythingIsWritten) {
    writeBytes(path("slip.prf"), slipText(1000));
    writeBytes(path("pass.txt"), "secret\n");
    writeBytes(path("empty.txt"), "\nsecret on the second line\n");
    writeBytes(path("latin1.txt"), "caf\xe9\n");
    writeBytes(path("blank.pkf"), ",noise");
    const struct {
        QStringList arguments;
        int exitCode;
        const char16_t* error; // the start of standard error
    } cases[] = {
        {{"encrypt", "--pass-file", "empty.txt", "slip.prf", "x.pcf"},
         1,
         u"perido-crypt: empty.txt: パスフレーズが空です"},
        {{"encrypt", "--pass-file", "latin1.txt", "slip.prf", "x.pcf"},
         1,
         u"perido-crypt: latin1.txt: パスフレーズが UTF-8 ではありません"},
        {{"encrypt", "--pass-file", "missing.txt", "slip.prf", "x.pcf"},
         1,
         u"perido-crypt: missing.txt: パスフレーズのファイルがありません"},
        {{"encrypt", "--key-file", "blank.pkf", "slip.prf", "x.pcf"},
         1,
         u"perido-crypt: blank.pkf: キーファイルの最初の項目が空です"},
        {{"encrypt", "--pass-file", "pass.txt", "missing.prf", "x.pcf"},
         1,
         u"perido-crypt: missing.prf: ファイルがありません"},
        {{"encrypt", "--pass-file", "pass.txt", "slip.prf", "slip.prf"},
         2,
         u"perido-crypt: slip.prf: 入力と同じファイルです"},
        {{"encrypt", "-f", "--pass-file", "pass.txt", "slip.prf", "pass.txt"},
         2,
         u"perido-crypt: pass.txt: 暗号キーのファイルと同じファイルです"},
        {{"encrypt", "--pass", "secret", "slip.prf", "x.pcf"}, 2, u"perido-crypt: "},
        {{"encrypt", "slip.prf", "x.pcf"},
         2,
         u"perido-crypt: 暗号キーは --pass-file、--pass-fd、--key-file のどれか一つで指定してください。"},
        {{"encrypt", "--pass-file", "pass.txt", "--key-file", "blank.pkf", "slip.prf", "x.pcf"},
         2,
         u"perido-crypt: 暗号キーは"},
        {{"encrypt", "--pass-fd", "-1", "slip.prf", "x.pcf"}, 2, u"perido-crypt: --pass-fd には"},
        {{"encrypt", "--format", "rc4", "--pass-file", "pass.txt", "slip.prf", "x.pcf"},
         2,
         u"perido-crypt: 形式「rc4」はありません。"},
        {{"scramble", "--pass-file", "pass.txt", "slip.prf", "x.pcf"},
         2,
         u"perido-crypt: コマンド「scramble」はありません。"},
        {{"encrypt", "--pass-file", "pass.txt", "slip.prf"},
         2,
         u"perido-crypt: encrypt か decrypt と、入力ファイル、出力ファイルを指定してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Result result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.err.startsWith(QString::fromUtf16(c.error))) << result.err.toStdString();
        EXPECT_EQ(entries(), QStringList({"blank.pkf", "empty.txt", "latin1.txt", "pass.txt", "slip.prf"}));
        EXPECT_EQ(readBytes(path("pass.txt")), "secret\n");
    }
    const Result help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--pass-fd"))) << help.out.toStdString();
}

} // namespace
