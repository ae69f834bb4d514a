/*
 * Tests KeyFileGenerator through a scripted prompter and scripted save dialog. The fixture gives
 * the generator a draw function: floats from a fixed-seed mt19937, each recorded as the
 * generator's own drawText would write it, so a test can rebuild the file it expects. start
 * scripts the start question, then each test's own expectations, then calls generate. TMPDIR
 * points at a folder of the fixture's own, and the destructor checks that folder is empty after
 * every test. The last test uses the real draws and sends a slip file through both crypt
 * procedures with each key made.
 */
#include "crypt/KeyFileGenerator.h"

#include "crypt/CryptStartProcedure.h"
#include "crypt/KeyFileItem.h"
#include "crypt/clsCryptFile.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using cipher::KeyFileGenerator;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::ScriptedFileDialogs;
using namespace crypttest;

namespace {

const QString kCaption = QStringLiteral("キーファイル自動生成");
const QString kStartQuestion = QStringLiteral(
    "処理を開始します。処理中はプログラムからの応答がなくなり、固まったように見えますが正常です。約30分経っ"
    "てもキー保存のウィンドウが出ない場合はプログラムを強制終了して下さい。\r開始しますか？");

// The save-dialog request the generator is expected to make; each scripted answer is checked
// against it.
platform::FileDialogRequest saveRequest() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("キーファイルの保存");
    request.filter = QStringLiteral("キーファイル（*.pkf)|*.pkf");
    request.flags = 32774;
    return request;
}

class KeyFileGeneratorTest : public ::testing::Test {
protected:
    // Runs after each test body and confirms that the generator's temporary file under TMPDIR is
    // gone.
    ~KeyFileGeneratorTest() override {
        EXPECT_TRUE(QDir(temp_.path()).isEmpty()) << "the temporary file is removed at the end of every run";
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Answers the start question, then expects what the run shows after it.
    void start(const QString& loops, const std::function<void()>& expectations = {}) {
        prompter_.expect(kStartQuestion, MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::Yes);
        if (expectations)
            expectations();
        generator_.generate(loops);
    }
    // Scripts the save dialog to answer with file, followed by the success notice that names that
    // same path.
    void expectSaved(const QString& file) {
        dialogs_.expect(ScriptedFileDialogs::Kind::Save, saveRequest(), file);
        prompter_.expectNotice(QStringLiteral("生成に成功しました。キーファイルは　") + file +
                                   QStringLiteral("　に保存されました。"),
                               MessageIcon::Information, kCaption);
    }

    // Values of single precision as the generator's draws are, recorded as drawn.
    std::optional<float> draw() {
        // Masking to 24 bits and dividing by 2^24 gives a value in [0,1) in steps of 2^-24, each
        // exact in single precision. For example, 0xFFFFFF gives 16777215/16777216, written
        // "0.9999999".
        const float value = static_cast<float>(random_() & 0xFFFFFF) / 16777216.0f;
        // The text is recorded with the generator's own formatting, so the expected file is built
        // from the same bytes the generator writes.
        drawn_.append(KeyFileGenerator::drawText(value));
        return value;
    }

    QTemporaryDir dir_;
    QTemporaryDir temp_;
    testsupport::ScriptedPrompter prompter_;
    ScriptedFileDialogs dialogs_;
    cipher::clsCryptFile cCrypt_{prompter_, sharedKeys()};
    // The fixed seed gives the same draws on every run.
    std::mt19937 random_{42};
    QList<QByteArray> drawn_;
    // The generator takes its values from draw() instead of its own source, so drawn_ holds every
    // value it used, in order.
    KeyFileGenerator generator_{prompter_, dialogs_, cCrypt_, kCaption, [this] { return draw(); }};
    // The generator's temporary file goes where the test can see it; set last, as
    // the shared key pair's folder must not go there.
    ScopedEnvironment tmpdir_{"TMPDIR", temp_.path().toLocal8Bit()};
};

TEST_F(KeyFileGeneratorTest, DrawTexts) {
    // The texts have at most seven significant digits with trailing zeros dropped, and small
    // values use exponent form: 1/2^24 becomes "5.960464e-08".
    EXPECT_EQ(KeyFileGenerator::drawText(0.0f), "0");
    EXPECT_EQ(KeyFileGenerator::drawText(0.5f), "0.5");
    EXPECT_EQ(KeyFileGenerator::drawText(0.70554751f), "0.7055475");
    EXPECT_EQ(KeyFileGenerator::drawText(16777215.0f / 16777216.0f), "0.9999999");
    EXPECT_EQ(KeyFileGenerator::drawText(1.0f / 16777216.0f), "5.960464e-08");
}

// The key file is a first line of 43 random letters and digits (256 bits), the
// key, then the text of the draws, last drawn first and "0" last, encrypted under
// the five draws that follow.
TEST_F(KeyFileGeneratorTest, KeyFileIsARandomKeyLineAndTheEncryptedDrawText) {
    // The counts include 1 and the upper bound 10000.
    for (int loops : {1, 3, 10000}) {
        SCOPED_TRACE(loops);
        drawn_.clear();
        const QString file = path(QStringLiteral("key%1.pkf").arg(loops));
        start(QString::number(loops), [&] { expectSaved(file); });

        // The count gives the draws for the text, and the last five give the pass phrase.
        ASSERT_EQ(drawn_.size(), loops + 5);
        QByteArray text;
        for (int i = loops - 1; i >= 0; --i)
            text += drawn_[i];
        text += "0\r\n";
        const QByteArray key = readBytes(file);
        // 45 is the 43-byte item plus "\r\n". The encrypted part is as long as the text it hides.
        ASSERT_EQ(key.size(), 45 + text.size());
        const QByteArray item = key.left(43);
        EXPECT_TRUE(std::all_of(item.begin(), item.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        })) << item.toStdString();
        EXPECT_EQ(key.mid(43, 2), "\r\n");
        // KeyFileItem reads back exactly the 43 bytes of the first line.
        EXPECT_EQ(cipher::KeyFileItem::itemBytes(file), item);

        QByteArray passPhrase;
        // The pass phrase is the texts of the last five draws joined in the order they were drawn.
        for (qsizetype i = drawn_.size() - 5; i < drawn_.size(); ++i)
            passPhrase += drawn_[i];
        // The part after the key line is decrypted through clsCryptFile with that pass phrase and
        // must give back the rebuilt text.
        writeBytes(path("noise"), key.mid(45));
        cCrypt_.setInFile(path("noise"));
        cCrypt_.setOutFile(path(QStringLiteral("text%1").arg(loops)));
        cCrypt_.setPassword(QString::fromLatin1(passPhrase));
        ASSERT_TRUE(cCrypt_.Decrypt());
        EXPECT_EQ(readBytes(cCrypt_.OutFile()), text);
        // The encrypted copy is removed so the next count can write it again.
        QFile::remove(path("noise"));
    }
}

TEST_F(KeyFileGeneratorTest, LoopCountsOutOfRangeAreRefused) {
    // Refused before any draw: above the range, zero, a negative, letters, empty text, exponent
    // notation and a full-width digit.
    for (const char* loops : {"10001", "0", "-1", "abc", "", "1e5", "５"}) {
        SCOPED_TRACE(loops);
        start(QString::fromUtf8(loops), [&] {
            prompter_.expectNotice(QStringLiteral("指定されたループ回数（") + QString::fromUtf8(loops) +
                                       QStringLiteral("）は不正です。整数の1～10,000の間で指定してください!"),
                                   MessageIcon::Error);
        });
    }
    EXPECT_TRUE(drawn_.isEmpty());
}

// A count with a fraction is never met: 10,001 draws, then the infinite-loop message.
TEST_F(KeyFileGeneratorTest, FractionEndsInTheInfiniteLoopMessage) {
    start(QStringLiteral("2.5"), [this] {
        prompter_.expectNotice(
            QStringLiteral(
                "致命的エラー\r"
                "無限ループが発生しました。無限ループ検出機能により処理は中断されました。原因として、次のこと"
                "が考えられます:\r\r"
                "ループ回数に1～10,000の整数以外の数値又は文字、記号を指定した。\r\r"
                "上記理由に当てはならないのにこのエラーが発生した場合は、開発者にご連絡下さい。"),
            MessageIcon::Error);
    });
    EXPECT_EQ(drawn_.size(), 10001);
    // No save dialog was scripted and none is shown, so the folder stays empty.
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(KeyFileGeneratorTest, DecliningOrCancellingWritesNothing) {
    // Answering No stops the run before a single value is drawn.
    prompter_.expect(kStartQuestion, MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::No);
    generator_.generate(QStringLiteral("10"));
    EXPECT_TRUE(drawn_.isEmpty());

    // Cancelling the save dialog, shown by the nullopt answer, writes no file.
    start(QStringLiteral("10"),
          [this] { dialogs_.expect(ScriptedFileDialogs::Kind::Save, saveRequest(), std::nullopt); });
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(KeyFileGeneratorTest, ReplacesTheChosenFileOrReportsFailure) {
    // A file already at the chosen path is replaced without a further question.
    writeBytes(path("key.pkf"), "earlier");
    start(QStringLiteral("100"), [this] { expectSaved(path("key.pkf")); });
    EXPECT_GT(readBytes(path("key.pkf")).size(), 100);

    start(QStringLiteral("100"), [this] {
        // A path inside a missing folder gives the failure notice, and the folder is not created.
        dialogs_.expect(ScriptedFileDialogs::Kind::Save, saveRequest(), path("missing/key.pkf"));
        prompter_.expectNotice(QStringLiteral("生成に失敗しました"), MessageIcon::Error, kCaption);
    });
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

// A key file is a secret: it is readable by its owner only, whatever the umask,
// a file it replaces included.
TEST_F(KeyFileGeneratorTest, KeyFilesAreReadableByTheirOwnerOnly) {
    // Under umask 022 a new file would be 0644, so a 0600 result has to come from the generator;
    // old.pkf starts as 0644 to show the mode is set on a replaced file too.
    const mode_t previous = ::umask(022);
    writeBytes(path("old.pkf"), "earlier");
    ASSERT_TRUE(QFile::setPermissions(path("old.pkf"), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ReadGroup | QFile::ReadOther));
    for (const QString& key : {path("new.pkf"), path("old.pkf")}) {
        SCOPED_TRACE(key.toStdString());
        start(QStringLiteral("50"), [this, key] { expectSaved(key); });
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_GT(readBytes(key).size(), 50 * 5);
    }
    ::umask(previous);
    // Only the two key files remain, with no hidden or temporary files left beside them.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"new.pkf", "old.pkf"}));
}

// With the real generator: every key file works as a key in both windows, with
// a pass phrase of its own, and no two are alike.
TEST(KeyFileGeneratorRealTest, GeneratedKeyFilesWorkBothWays) {
    QTemporaryDir dir;
    testsupport::ScriptedPrompter prompter;
    ScriptedFileDialogs dialogs;
    cipher::clsCryptFile cCrypt(prompter, sharedKeys());
    // This generator has no draw function, so it uses its own draws.
    KeyFileGenerator generator(prompter, dialogs, cCrypt, kCaption);
    // Both procedures share one prompter and crypt object, so their prompts are scripted on the
    // same queue.
    cipher::CryptStartProcedure encrypt(cipher::CryptDirection::Encrypt, prompter, cCrypt, QString());
    cipher::CryptStartProcedure decrypt(cipher::CryptDirection::Decrypt, prompter, cCrypt, QString());
    // Decrypting keeps only what is a slip file.
    const QByteArray plain = slipFile();
    writeBytes(dir.filePath("plain.prf"), plain);

    QSet<QByteArray> keyFiles;
    for (int n = 0; n < 100; ++n) {
        SCOPED_TRACE(n);
        // The same path is used each round and removed first, so each save writes a new file.
        const QString key = dir.filePath(QStringLiteral("key.pkf"));
        QFile::remove(key);
        dialogs.expect(ScriptedFileDialogs::Kind::Save, saveRequest(), key);
        prompter.expect(kStartQuestion, MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::Yes);
        prompter.expectNotice(QStringLiteral("生成に成功しました。キーファイルは　") + key +
                                  QStringLiteral("　に保存されました。"),
                              MessageIcon::Information, kCaption);
        generator.generate(QStringLiteral("20"));
        // The set keeps distinct contents only; the final check needs all 100 to differ.
        keyFiles.insert(readBytes(key));
        // The pass phrase read from the key file is its 43-character first item.
        EXPECT_EQ(cipher::KeyFileItem::passPhrase(key).value_or(QString()).size(), 43);

        cipher::CryptRequest there;
        there.source = dir.filePath("plain.prf");
        there.destination = dir.filePath("x.pcf");
        there.keyFileMode = true;
        there.keyFile = key;
        // back copies every setting of there, then reads from the encrypted file and writes to a
        // file of its own.
        cipher::CryptRequest back = there;
        back.source = there.destination;
        back.destination = dir.filePath("back.prf");
        QFile::remove(there.destination);
        QFile::remove(back.destination);
        // The confirmation and notice for both runs are scripted before either run starts,
        // encryption first.
        for (const auto* request : {&there, &back}) {
            prompter.expect((request == &there ? encrypt : decrypt).confirmation(*request),
                            MessageIcon::Information, MessageButtons::YesNo, MessageAnswer::Yes);
            prompter.expectNotice(
                request == &there ? QStringLiteral("暗号化は成功しました。暗号元ファイルは残っています。暗号"
                                                   "キーを忘失しないようにご注意下さい。")
                                  : QStringLiteral("復号化は成功しました。暗号ファイルは残っています。"),
                MessageIcon::Information,
                request == &there ? QStringLiteral("暗号化完了") : QStringLiteral("復号化完了"));
        }
        ASSERT_TRUE(encrypt.run(there));
        EXPECT_EQ(readBytes(there.destination).size(), plain.size()) << "the pass-phrase layout";
        ASSERT_TRUE(decrypt.run(back));
        // The round trip must give back the slip file byte for byte.
        EXPECT_EQ(readBytes(back.destination), plain);
    }
    EXPECT_EQ(keyFiles.size(), 100);
}

} // namespace
