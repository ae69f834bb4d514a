// perido-crypt as a script runs it: exit statuses, messages, which files appear.
#include "tests/crypt/CryptTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace crypttest;

namespace {

// The chunk size the tool writes with. kHead is the header size, and kSealedChunk is what one full
// chunk takes on disk, 17 bytes more than its plain bytes.
constexpr qsizetype kChunk = 64 * 1024;
constexpr qsizetype kHead = 66;
constexpr qsizetype kSealedChunk = kChunk + 17;

// What one run of the tool gave; exitCode stays -1 if the run timed out or ended by a signal.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class CryptToolTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The names in the work folder, hidden ones included and sorted by name, so leftover temporary
    // files show up in comparisons.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // In the work folder, with standard input when given.
    Result run(const QStringList& arguments, const QByteArray& input = QByteArray()) const {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        // PERIDO_CRYPT is the tool's path, given to the build as a macro.
        process.start(QStringLiteral(PERIDO_CRYPT), arguments);
        // Standard input is written and then closed, so a tool reading --pass-fd 0 sees end of
        // file after the given bytes instead of waiting for more.
        process.write(input);
        process.closeWriteChannel();
        Result run;
        // Each run gets two minutes. A tool that hangs is killed and reaped, so the test reports
        // it and goes on.
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "perido-crypt did not finish";
            process.kill();
            process.waitForFinished();
            return run;
        }
        // A crash or a signal gives -1, because exitCode() means nothing after a crash exit.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    QTemporaryDir dir_;
};

TEST_F(CryptToolTest, EachKindOfKeyRoundTrips) {
    // 150000 bytes span three 64 KiB chunks, the last one partial.
    const QByteArray plain = slipText(150000);
    writeBytes(path("slip.prf"), plain);
    // The pass file ends its first line with CR LF and has a second line; only the first line is
    // the pass phrase, as the case with standard input shows.
    writeBytes(path("pass.txt"), QStringLiteral("伝票の合言葉\r\nnext line\n").toUtf8());
    // The key file's first item is the bytes before the comma.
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
        // The strong format is the default: the magic, then version 1.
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
    // 3 * kChunk + 500 plain bytes make three full chunks and a final one of 500, so the file is
    // kHead + 3 * kSealedChunk + 517 bytes.
    writeBytes(path("slip.prf"), slipText(3 * kChunk + 500));
    writeBytes(path("pass.txt"), "right pass phrase\n");
    // Differs from the right pass phrase only in the case of its last letter.
    writeBytes(path("wrong.txt"), "right pass phrasE\n");
    ASSERT_EQ(run({"encrypt", "--pass-file", "pass.txt", "slip.prf", "good.pcf"}).exitCode, 0);
    const QByteArray good = readBytes(path("good.pcf"));
    ASSERT_EQ(good.size(), kHead + 3 * kSealedChunk + 500 + 17);
    const auto flipped = [&](qsizetype at) {
        QByteArray bytes = good;
        // 0x04 changes one bit of one byte; flipped(0) changes the first byte of the magic.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
        return bytes;
    };
    // chunk(n) is the sealed chunk at index n, counted from 0 after the header.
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
        // An existing output that --force would replace must keep its bytes when decryption fails.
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
// the pass phrase's MD5 and eleven zero bytes, which the openssl tool writes alike;
// files of other cipher services have the whole digest as their key.
TEST_F(CryptToolTest, TheLegacyFormatIsWhatOpensslWritesWithEitherKeyLength) {
    const QByteArray plain = slipFile(5);
    writeBytes(path("slip.prf"), plain);
    writeBytes(path("pass.txt"), "secret5\n");
    // Reference files from the openssl tool, one with the 40-bit key and one with the 128-bit key,
    // both derived from the same pass phrase.
    opensslRc4(path("slip.prf"), path("theirs.pcf"), rc4Key40(QStringLiteral("secret5")));
    opensslRc4(path("slip.prf"), path("theirs128.pcf"), rc4Key128(QStringLiteral("secret5")));

    const Result encrypted =
        run({"encrypt", "--format", "legacy", "--pass-file", "pass.txt", "slip.prf", "ours.pcf"});
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
    // The tool's own legacy output must match openssl's byte for byte under the 40-bit key.
    EXPECT_EQ(readBytes(path("ours.pcf")), readBytes(path("theirs.pcf")));

    // Told apart by having no magic text, with or without --format.
    for (const QStringList& format : {QStringList(), QStringList{"--format", "legacy"}}) {
        for (const char* file : {"theirs.pcf", "theirs128.pcf"}) {
            SCOPED_TRACE(file);
            QFile::remove(path("back.prf"));
            const Result decrypted = run(QStringList{"decrypt"} + format +
                                         QStringList{"--pass-file", "pass.txt", file, "back.prf"});
            ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
            EXPECT_EQ(readBytes(path("back.prf")), plain);
        }
    }
    // Asking for the strong format refuses a file without the magic instead of trying the old
    // format.
    const Result refused =
        run({"decrypt", "--format", "strong", "--pass-file", "pass.txt", "theirs.pcf", "x.prf"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              QStringLiteral("perido-crypt: theirs.pcf: 新形式（strong）の暗号ファイルではありません\n"));
    EXPECT_FALSE(QFileInfo::exists(path("x.prf")));
}

// The old format has no check of its own: a wrong pass phrase decrypts into noise,
// which is never written, not even over an output --force would replace; nor is
// anything but a slip file taken as what such a file holds.
TEST_F(CryptToolTest, TheLegacyFormatGivesOnlyASlipFile) {
    writeBytes(path("slip.prf"), slipFile(6));
    writeBytes(path("text.txt"), slipText(5000));
    writeBytes(path("pass.txt"), "secret5\n");
    writeBytes(path("wrong.txt"), "secret6\n");
    opensslRc4(path("slip.prf"), path("slip.pcf"), rc4Key40(QStringLiteral("secret5")));
    opensslRc4(path("text.txt"), path("text.pcf"), rc4Key40(QStringLiteral("secret5")));
    const struct {
        const char* name;
        const char* file;
        const char* passFile;
    } cases[] = {
        {"wrong pass phrase", "slip.pcf", "wrong.txt"},
        {"no slip file inside", "text.pcf", "pass.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // out.prf stands as an earlier output that --force would replace; a wrong key or text that
        // is not a slip file must leave it as it was.
        writeBytes(path("out.prf"), "earlier");
        const Result result = run({"decrypt", "--force", "--pass-file", c.passFile, c.file, "out.prf"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  QStringLiteral("perido-crypt: ") + c.file +
                      QStringLiteral(": 暗号キーが正しくないか、暗号化した伝票ファイルではありませ"
                                     "ん。\n"));
        EXPECT_EQ(readBytes(path("out.prf")), "earlier");
        EXPECT_EQ(entries(), QStringList({"out.prf", "pass.txt", "slip.pcf", "slip.prf", "text.pcf",
                                          "text.txt", "wrong.txt"}));
    }
    // Text that is not a slip file is refused for the old format at encryption too, with exit 1
    // and no output.
    const Result refused =
        run({"encrypt", "--format", "legacy", "--pass-file", "pass.txt", "text.txt", "t.pcf"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(
        refused.err,
        QStringLiteral("perido-crypt: text.txt: 旧版互換の形式で暗号化できるのは伝票ファイルだけです。\n"));
    EXPECT_FALSE(QFileInfo::exists(path("t.pcf")));
}

// A file of the new format with a damaged head, or too short for either format, is
// reported as damaged, never read as the old format.
TEST_F(CryptToolTest, DamagedAndCutFilesAreReportedAsDamaged) {
    writeBytes(path("slip.prf"), slipText(3000));
    writeBytes(path("pass.txt"), "right pass phrase\n");
    ASSERT_EQ(run({"encrypt", "--pass-file", "pass.txt", "slip.prf", "good.pcf"}).exitCode, 0);
    const QByteArray good = readBytes(path("good.pcf"));
    // Three lower-cased magic bytes still read as a damaged header of the new format, which gives
    // the wrong-key reason. Cuts one byte short of the header, one short of the 12-byte magic, or
    // to nothing give the damaged reason.
    QByteArray magic = good;
    magic.replace(0, 3, "per");
    const QString damaged = QStringLiteral("暗号ファイルが壊れているか、暗号ファイルではありません。");
    const QString wrongKey = QStringLiteral("暗号キーが正しくないか、暗号ファイルが壊れています。");
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"three bytes of the magic", magic, wrongKey},
        {"cut to 65 bytes", good.left(65), damaged},
        {"cut to 11 bytes", good.left(11), damaged},
        {"cut to nothing", QByteArray(), damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("in.pcf"), c.bytes);
        const Result result = run({"decrypt", "--pass-file", "pass.txt", "in.pcf", "out.prf"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, QStringLiteral("perido-crypt: in.pcf: ") + c.reason + QLatin1Char('\n'));
        // No out.prf appears in any case.
        EXPECT_EQ(entries(), QStringList({"good.pcf", "in.pcf", "pass.txt", "slip.prf"}));
    }
}

// A header that asks for more work than libsodium's sensitive limits is refused
// before any derivation.
TEST_F(CryptToolTest, ACostlyHeaderIsRefused) {
    writeBytes(path("slip.prf"), slipText(3000));
    writeBytes(path("pass.txt"), "right pass phrase\n");
    ASSERT_EQ(run({"encrypt", "--pass-file", "pass.txt", "slip.prf", "good.pcf"}).exitCode, 0);
    QByteArray costly = readBytes(path("good.pcf"));
    // 32 passes over 1 GiB: the memory sits at its limit, while the passes are past theirs.
    qToLittleEndian<quint32>(32, costly.data() + 14);
    qToLittleEndian<quint32>(1024 * 1024, costly.data() + 18);
    writeBytes(path("costly.pcf"), costly);
    const Result result = run({"decrypt", "--pass-file", "pass.txt", "costly.pcf", "out.prf"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(
        result.err,
        QStringLiteral("perido-crypt: costly.pcf: この暗号ファイルは暗号キーの計算に上限（4回・1GiB）を超え"
                       "る手間を求めているため、復号しません。壊れているか、細工されたファイルです。\n"));
    EXPECT_FALSE(QFileInfo::exists(path("out.prf")));
}

// --force replaces files and symbolic links (as links), never a device or a pipe.
TEST_F(CryptToolTest, ForceNeverReplacesWhatIsNoFile) {
    writeBytes(path("slip.prf"), slipText(3000));
    writeBytes(path("pass.txt"), "right pass phrase\n");
    // A named pipe and a character device are made in the folder as targets that are not files.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    // A character device like the system's null device, made in the test's own folder.
    ASSERT_EQ(::mknod(QFile::encodeName(path("device")).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    for (const char* node : {"pipe", "device"}) {
        SCOPED_TRACE(node);
        struct stat before {};
        // The node's mode, device number and inode are taken before the run and compared after, so
        // replacing it even with a new node of the same kind would fail.
        ASSERT_EQ(::lstat(QFile::encodeName(path(node)).constData(), &before), 0);
        const Result result = run({"encrypt", "--force", "--pass-file", "pass.txt", "slip.prf", node});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err,
                  QStringLiteral("perido-crypt: ") + node +
                      QStringLiteral(": ファイルではありません（デバイス、名前付きパイプ、ソケットは置"
                                     "き換えません）\n"));
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path(node)).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    writeBytes(path("target.pcf"), "earlier");
    // link.pcf points to target.pcf. --force must replace the link itself with a file and leave
    // the target's bytes alone.
    ASSERT_TRUE(QFile::link(path("target.pcf"), path("link.pcf")));
    const Result linked = run({"encrypt", "--force", "--pass-file", "pass.txt", "slip.prf", "link.pcf"});
    EXPECT_EQ(linked.exitCode, 0) << linked.err.toStdString();
    EXPECT_FALSE(QFileInfo(path("link.pcf")).isSymLink());
    EXPECT_EQ(readBytes(path("target.pcf")), "earlier");
    EXPECT_EQ(entries(), QStringList({"link.pcf", "pass.txt", "slip.prf", "target.pcf"}));
}

// Interrupted while it works, the tool leaves nothing beside the output; what it
// decrypts is readable by its owner only.
TEST_F(CryptToolTest, AnInterruptedRunLeavesNothingAndDecryptedFilesArePrivate) {
    // 20 MiB of input keeps the tool busy long enough to be interrupted while it writes.
    writeBytes(path("slip.prf"), slipText(20 * 1024 * 1024));
    writeBytes(path("pass.txt"), "right pass phrase\n");
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(PERIDO_CRYPT),
                  {"encrypt", "--pass-file", "pass.txt", "slip.prf", "out.pcf"});
    ASSERT_TRUE(process.waitForStarted());
    // Until the output is open: then it is being written.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
    const auto openInTheFolder = [&] {
        for (const QString& fd :
             QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // readlink adds no terminator. One byte of the buffer is kept spare, and a failed call
            // gives an empty name.
            char target[4096];
            const ssize_t size = ::readlink(QFile::encodeName(fds + QLatin1Char('/') + fd).constData(),
                                            target, sizeof target - 1);
            const QString name = QFile::decodeName(QByteArray(target, size > 0 ? size : 0));
            if (name.startsWith(dir_.path()) && !name.endsWith(QStringLiteral("/slip.prf")) &&
                !name.endsWith(QStringLiteral("/pass.txt")))
                return true;
        }
        return false;
    };
    bool writing = false;
    // Polls every 2 ms, up to 4000 times, and stops early if the tool exits first.
    for (int i = 0; i < 4000 && !writing && process.state() == QProcess::Running; ++i) {
        writing = openInTheFolder();
        if (!writing)
            QThread::msleep(2);
    }
    ASSERT_TRUE(writing) << "the output was never seen open";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // SIGINT must end the tool by the signal, so the exit is a crash exit, and the folder must
    // then hold only the two inputs.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(entries(), QStringList({"pass.txt", "slip.prf"}));

    writeBytes(path("slip.prf"), slipFile());
    ASSERT_EQ(
        run({"encrypt", "--format", "legacy", "--pass-file", "pass.txt", "slip.prf", "old.pcf"}).exitCode, 0);
    ASSERT_EQ(run({"encrypt", "--pass-file", "pass.txt", "slip.prf", "new.pcf"}).exitCode, 0);
    // Under umask 022 a file made with default permissions would be 0644, so 0600 shows the tool
    // sets owner-only access itself. The old umask is restored afterwards.
    const mode_t previous = ::umask(022);
    for (const char* file : {"old.pcf", "new.pcf"}) {
        SCOPED_TRACE(file);
        QFile::remove(path("back.prf"));
        const Result decrypted = run({"decrypt", "--pass-file", "pass.txt", file, "back.prf"});
        ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err.toStdString();
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path("back.prf")).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
    }
    ::umask(previous);
}

// Encrypting asks what the encrypt window asks: five characters at least, of a
// pass phrase or of a key file's first item. Decrypting takes any.
TEST_F(CryptToolTest, EncryptingNeedsFiveCharacters) {
    writeBytes(path("slip.prf"), slipText(3000));
    // Four characters, though twelve bytes in UTF-8, so the tool counts characters, not bytes.
    writeBytes(path("four.txt"), QStringLiteral("暗号キー\n").toUtf8());
    writeBytes(path("five.txt"), QStringLiteral("暗号化キー\n").toUtf8());
    // A key file's first item is the text before the comma: four characters here, five in
    // five.pkf.
    writeBytes(path("four.pkf"), "abcd,efgh\r\n");
    writeBytes(path("five.pkf"), "abcde,efgh\r\n");
    const struct {
        QStringList key;
        const char16_t* error;
    } cases[] = {
        {{"--pass-file", "four.txt"}, u"perido-crypt: four.txt: パスフレーズは5文字以上にしてください\n"},
        {{"--key-file", "four.pkf"}, u"perido-crypt: four.pkf: キーファイルの最初の項目が5文字未満です\n"},
        {{"--pass-file", "five.txt"}, nullptr},
        {{"--key-file", "five.pkf"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.join(' ').toStdString());
        QFile::remove(path("x.pcf"));
        const Result result = run(QStringList{"encrypt"} + c.key + QStringList{"slip.prf", "x.pcf"});
        EXPECT_EQ(result.exitCode, c.error ? 1 : 0);
        EXPECT_EQ(result.err, c.error ? QString::fromUtf16(c.error) : QString());
        EXPECT_EQ(QFileInfo::exists(path("x.pcf")), !c.error);
    }
    // x.pcf is left from the last case, encrypted with five.pkf.
    writeBytes(path("one.txt"), "a\n");
    ASSERT_EQ(run({"decrypt", "--key-file", "five.pkf", "x.pcf", "back.prf"}).exitCode, 0);
    // A one-character pass phrase is taken for decrypting and simply fails as a wrong key.
    const Result oneCharacter = run({"decrypt", "--pass-file", "one.txt", "x.pcf", "y.prf"});
    EXPECT_EQ(oneCharacter.err,
              QStringLiteral("perido-crypt: x.pcf: 暗号キーが正しくないか、暗号ファイルが壊れています。\n"));
}

// The pass phrase is the first line's bytes as they stand, without the line break
// (LF or CR LF) and a UTF-8 byte-order mark at the start; not normalised. A named
// pipe serves as the file.
TEST_F(CryptToolTest, PassPhraseFilesAndPipes) {
    writeBytes(path("slip.prf"), slipText(3000));
    // Encrypted once with the pass phrase ending in LF. Each case then writes other bytes for the
    // same text into pass.txt and checks whether they open x.pcf.
    writeBytes(path("plain.txt"), QStringLiteral("がぎぐ げご\n").toUtf8());
    ASSERT_EQ(run({"encrypt", "--pass-file", "plain.txt", "slip.prf", "x.pcf"}).exitCode, 0);
    const struct {
        const char* name;
        QByteArray bytes;
        bool opens;
    } cases[] = {
        {"LF", QStringLiteral("がぎぐ げご\n").toUtf8(), true},
        {"CR LF", QStringLiteral("がぎぐ げご\r\n").toUtf8(), true},
        {"no line break", QStringLiteral("がぎぐ げご").toUtf8(), true},
        {"byte-order mark", "\xef\xbb\xbf" + QStringLiteral("がぎぐ げご\r\n").toUtf8(), true},
        {"trailing blank", QStringLiteral("がぎぐ げご \n").toUtf8(), false},
        {"decomposed (NFD)", QStringLiteral("か\u3099き\u3099く\u3099 け\u3099こ\u3099\n").toUtf8(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("pass.txt"), c.bytes);
        QFile::remove(path("back.prf"));
        EXPECT_EQ(run({"decrypt", "--pass-file", "pass.txt", "x.pcf", "back.prf"}).exitCode, c.opens ? 0 : 1);
    }

    // The tool opens the pipe to read. Opening it here to write waits until the tool has done so,
    // and closing it at the end of the block ends the tool's read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    QFile::remove(path("back.prf"));
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(PERIDO_CRYPT), {"decrypt", "--pass-file", "fifo", "x.pcf", "back.prf"});
    ASSERT_TRUE(process.waitForStarted());
    {
        QFile fifo(path("fifo"));
        ASSERT_TRUE(fifo.open(QIODevice::WriteOnly));
        fifo.write(QStringLiteral("がぎぐ げご\n").toUtf8());
    }
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(readBytes(path("back.prf")), readBytes(path("slip.prf")));
}

TEST_F(CryptToolTest, AnExistingOutputIsReplacedOnlyWithForce) {
    writeBytes(path("slip.prf"), slipText(1000));
    writeBytes(path("pass.txt"), "secret\n");
    // An existing out.pcf blocks a plain encrypt and keeps its bytes; -f, the short form of
    // --force, then replaces it.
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
    // The first line is empty, so the pass phrase is empty even though the second line has text.
    writeBytes(path("empty.txt"), "\nsecret on the second line\n");
    // Byte 0xE9 on its own is not valid UTF-8.
    writeBytes(path("latin1.txt"), "caf\xe9\n");
    // The first item, before the comma, is empty.
    writeBytes(path("blank.pkf"), ",noise");
    // Exit status 1 is for a key or input file that cannot be used, and 2 for arguments that
    // cannot be, as the cases expect. Only the start of standard error is compared.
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
        // Nothing may be written in any case, and pass.txt keeps its bytes even where it is named
        // as the output with -f.
        EXPECT_EQ(entries(), QStringList({"blank.pkf", "empty.txt", "latin1.txt", "pass.txt", "slip.prf"}));
        EXPECT_EQ(readBytes(path("pass.txt")), "secret\n");
    }
    // --help prints to standard output and exits with 0.
    const Result help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("--pass-fd"))) << help.out.toStdString();
}

} // namespace
