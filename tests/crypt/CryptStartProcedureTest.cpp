/*
 * Tests CryptStartProcedure, which takes a CryptRequest, refuses it with one notice if a check
 * fails, asks the user to confirm and sometimes to overwrite, runs clsCryptFile and reports the
 * outcome. Each test queues the prompts it expects on a ScriptedPrompter, in order and with their
 * answers, before calling run; done() then shows that every queued prompt was used and no other
 * was shown. run returns false when a request is refused or the user answers No, and true once the
 * cipher was reached, even when the cipher then fails. The fixture gives each test a fresh folder
 * holding a plain slip file and a key file, and both procedures share one prompter and one
 * clsCryptFile.
 */
#include "crypt/CryptStartProcedure.h"

#include "crypt/clsCryptFile.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using cipher::CryptDirection;
using cipher::CryptRequest;
using cipher::CryptStartProcedure;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using namespace crypttest;

namespace {

// Titles of the refusal notices in each direction; each is also handed to its procedure.
const QString kEncryptCaption = QStringLiteral("ペリド　-　データ暗号処理");
const QString kDecryptCaption = QStringLiteral("ペリド　-　データ復号処理");

// Members are built in declaration order, so dir_ and plain_ are ready before the constructor body
// writes the files, and cCrypt_ is built before the two procedures that hold it.
class CryptStartProcedureTest : public ::testing::Test {
protected:
    // The key file's first item, up to the comma, is "my key"; KeyFileRoundTrip shows that this
    // item alone acts as the pass phrase.
    CryptStartProcedureTest() {
        writeBytes(path("plain.prf"), plain_);
        writeBytes(path("key.pkf"), "my key,second item\r\n");
    }

    // Every path a test uses lives in the temporary folder, so nothing outside it is touched.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The confirmation field copies the pass phrase so that the match check passes; tests that
    // need a mismatch overwrite passPhraseAgain afterwards.
    CryptRequest passRequest(const QString& source, const QString& destination, const QString& passPhrase,
                             bool deleteSource = false) const {
        CryptRequest request;
        request.source = source;
        request.destination = destination;
        request.passPhrase = passPhrase;
        request.passPhraseAgain = passPhrase;
        request.deleteSource = deleteSource;
        return request;
    }
    // Starts from an empty pass phrase, so in key-file mode the only key material is the file
    // named by keyFile.
    CryptRequest keyFileRequest(const QString& source, const QString& destination, const QString& keyFile,
                                bool deleteSource = false) const {
        CryptRequest request = passRequest(source, destination, QString(), deleteSource);
        request.keyFileMode = true;
        request.keyFile = keyFile;
        return request;
    }

    // Queues the one information notice that a successful run shows; its text depends on both the
    // direction and whether the input file was deleted, giving four texts, while the title depends
    // on the direction only.
    void expectSuccess(CryptDirection direction, bool deleted) {
        const bool e = direction == CryptDirection::Encrypt;
        prompter_.expectNotice(
            e ? (deleted ? QStringLiteral("暗号化は成功しました。暗号元ファイルは削除されました。暗号キーを忘"
                                          "失しないようにご注意下さい。")
                         : QStringLiteral("暗号化は成功しました。暗号元ファイルは残っています。暗号キーを忘失"
                                          "しないようにご注意下さい。"))
              : (deleted ? QStringLiteral("復号化は成功しました。暗号ファイルは削除されました。")
                         : QStringLiteral("復号化は成功しました。暗号ファイルは残っています。")),
            MessageIcon::Information, e ? QStringLiteral("暗号化完了") : QStringLiteral("復号化完了"));
    }

    // Shorthands for the scripted answers given to confirmation and overwrite questions.
    static constexpr MessageAnswer Yes = MessageAnswer::Yes;
    static constexpr MessageAnswer No = MessageAnswer::No;

    // Removed with its contents when the fixture is destroyed, so no test sees another test's
    // files.
    QTemporaryDir dir_;
    // The bytes every round trip is compared with; they are written to plain.prf before each test.
    const QByteArray plain_ = slipFile();
    testsupport::ScriptedPrompter prompter_;
    // Shared by both procedures and also driven directly by some tests, so settings made with its
    // setters come before a procedure's run reuses it.
    cipher::clsCryptFile cCrypt_{prompter_, sharedKeys()};
    CryptStartProcedure encrypt_{CryptDirection::Encrypt, prompter_, cCrypt_, kEncryptCaption};
    CryptStartProcedure decrypt_{CryptDirection::Decrypt, prompter_, cCrypt_, kDecryptCaption};
};

// confirmation builds the question text without showing anything; the pass phrase is never shown,
// a key file's path is, and the delete flag picks the wording of the line on the input file's
// handling.
TEST_F(CryptStartProcedureTest, ConfirmationTexts) {
    const QString src = path("plain.prf");
    const QString dst = path("x.pcf");
    const QString key = path("key.pkf");
    EXPECT_EQ(encrypt_.confirmation(passRequest(src, dst, "secret", true)),
              QStringList({"処理内容を確認して下さい。", "", "暗号元データファイル　　:　" + src,
                           "暗号先データファイル　　:　" + dst,
                           "暗号キー　　　　　　　　　:　(セキュリティ保護の為非表示)",
                           "暗号元ファイルの処理　:　ファイルは削除", "",
                           "暗号は共通鍵方式によって行われます。復号時に暗号キーが必要となります。",
                           "暗号キーはデータファイル及びプログラム内には一切保存されません。絶対に忘失しない"
                           "ようにご注意ください。",
                           "暗号キーを忘失すると、たとえ開発者でも暗号を解読することはできません。", "",
                           "続行しますか？"})
                  .join('\n'));
    // In key-file mode the encryption text also changes its explanatory lines, and one of them
    // holds a carriage return inside a single list item.
    EXPECT_EQ(encrypt_.confirmation(keyFileRequest(src, dst, key, false)),
              QStringList({"処理内容を確認して下さい。", "", "暗号元データファイル　　:　" + src,
                           "暗号先データファイル　　:　" + dst, "暗号キーファイル　　　　　:　" + key,
                           "暗号元ファイルの処理　:　ファイルは残す", "",
                           "暗号は共通鍵方式によって行われます。復号時に暗号キーファイルが必要となります。",
                           "暗号キーファイルはデータファイルやプログラム内には一切保存されません。\r"
                           "キーファイルを紛失すると、たとえ開発者でも暗号を解読することはできません。",
                           "", "続行しますか？"})
                  .join('\n'));
    // For decryption the request's source is the encrypted file, so dst appears as the input and
    // src as the output.
    const QStringList decryptLines{"処理内容を確認して下さい。",
                                   "",
                                   "暗号元データファイル　　:　" + dst,
                                   "復号先データファイル　　:　" + src,
                                   "暗号キー　　　　　　　　　:　(セキュリティ保護の為非表示)",
                                   "暗号ファイルの処理　　:　ファイルは残す",
                                   "",
                                   "復号は指定されたキーを利用して復号されます。復号後もファイルが元に戻らな"
                                   "い場合はキーが異なります。キーが違う"
                                   "とファイルは正常に復号できません。",
                                   "",
                                   "続行しますか？"};
    EXPECT_EQ(decrypt_.confirmation(passRequest(dst, src, "s")), decryptLines.join('\n'));
    QStringList keyFileLines = decryptLines;
    // Decryption's key-file text differs only in the key line at index 4; index 5 changes here
    // because this request asks for deletion.
    keyFileLines[4] = "暗号キーファイル　　　　　:　" + key;
    keyFileLines[5] = "暗号ファイルの処理　　:　ファイルは削除";
    EXPECT_EQ(decrypt_.confirmation(keyFileRequest(dst, src, key, true)), keyFileLines.join('\n'));
}

// Each request that is refused says why, in the order of the checks, and
// changes nothing on disk.
TEST_F(CryptStartProcedureTest, RefusalsInOrder) {
    // An existing file that the decryption cases use as their encrypted input, so that their later
    // checks can be reached.
    writeBytes(path("taken.pcf"), "earlier");
    QDir(dir_.path()).mkdir("folder");
    // A named pipe at a destination path, which must be refused as not being a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    // The confirmation differs from the pass phrase by one character.
    const auto mistyped = [this](const QString& source, const QString& destination) {
        CryptRequest request = passRequest(source, destination, "伝票の暗号", true);
        request.passPhraseAgain = "伝票の暗合";
        return request;
    };
    // An empty confirmation counts as a mismatch and does not skip the check.
    const auto unconfirmed = [this](const QString& source, const QString& destination) {
        CryptRequest request = passRequest(source, destination, "伝票の暗号", true);
        request.passPhraseAgain.clear();
        return request;
    };
    // A symbolic link and a hard link to the source: both must be found to be the same file as the
    // source, so comparing path strings alone would not pass these cases.
    ASSERT_TRUE(QFile::link(path("plain.prf"), path("link.prf")));
    ASSERT_EQ(::link(QFile::encodeName(path("plain.prf")).constData(),
                     QFile::encodeName(path("hard.prf")).constData()),
              0);
    // Each row below fails exactly one check while every check before it passes, so the table
    // order gives the order of the checks.
    const QString src = path("plain.prf");
    const QString key = path("key.pkf");
    // Refusals from the request checks start with this heading; the key-file refusals at the top
    // of the table do not and carry their own title and icon.
    const QString encryptHead =
        QStringLiteral("次の理由により暗号化は中断されました。\n\nエラー内容を確認して下さい。\n\n");
    const QString decryptHead =
        QStringLiteral("次の理由により復号化は中断されました。\n\nエラー内容を確認して下さい。\n\n");
    const struct {
        const char* name;
        CryptDirection direction;
        CryptRequest request;
        QString text;
        MessageIcon icon;
        QString title;
    } cases[] = {
        {"no key file", CryptDirection::Encrypt, keyFileRequest("", "", ""),
         "キーファイルが指定されていません。", MessageIcon::Warning, "実行エラー"},
        {"key file missing", CryptDirection::Decrypt, keyFileRequest("", "", path("none.pkf")),
         "指定されたキーファイル(" + path("none.pkf") + ")は存在しません。パスが正しいか確認してください。",
         MessageIcon::Error, "ファイルが見つかりません"},
        {"key file a folder", CryptDirection::Encrypt, keyFileRequest(src, "x", path("folder")),
         "指定されたキーファイル(" + path("folder") + ")は存在しません。パスが正しいか確認してください。",
         MessageIcon::Error, "ファイルが見つかりません"},
        {"no source", CryptDirection::Encrypt, passRequest("", "", "abc"),
         encryptHead + "暗号元データファイルが指定されていません。", MessageIcon::Error, kEncryptCaption},
        {"source missing", CryptDirection::Encrypt, passRequest(path("none.prf"), "", "abc"),
         encryptHead + "暗号元データファイルへのパス及びファイルは存在しません", MessageIcon::Error,
         kEncryptCaption},
        {"source a folder", CryptDirection::Encrypt, passRequest(path("folder"), "x", "abcdef"),
         encryptHead + "暗号元データファイルへのパス及びファイルは存在しません", MessageIcon::Error,
         kEncryptCaption},
        {"no destination", CryptDirection::Encrypt, passRequest(src, "", "abc"),
         encryptHead + "暗号先データファイルが指定されていません。", MessageIcon::Error, kEncryptCaption},
        {"four characters", CryptDirection::Encrypt, passRequest(src, path("x.pcf"), "暗号キー"),
         encryptHead + "暗号キーは最低５文字入力して下さい。", MessageIcon::Error, kEncryptCaption},
        {"a typo in the 確認 box", CryptDirection::Encrypt, mistyped(src, path("x.pcf")),
         encryptHead + "暗号キーと確認の暗号キーが一致しません。同じ暗号キーを２回入力して下さい。",
         MessageIcon::Error, kEncryptCaption},
        {"the 確認 box empty", CryptDirection::Encrypt, unconfirmed(src, path("x.pcf")),
         encryptHead + "暗号キーと確認の暗号キーが一致しません。同じ暗号キーを２回入力して下さい。",
         MessageIcon::Error, kEncryptCaption},
        {"a named pipe", CryptDirection::Encrypt, passRequest(src, path("pipe"), "secret"),
         encryptHead + "暗号先データファイルに指定されたものはファイルではありません（フォルダー、デバイス、"
                       "名前付きパイプは指定できません）。",
         MessageIcon::Error, kEncryptCaption},
        {"a folder", CryptDirection::Decrypt, passRequest(path("taken.pcf"), path("folder"), "secret"),
         decryptHead + "復号先データファイルに指定されたものはファイルではありません（フォルダー、デバイス、"
                       "名前付きパイプは指定できません）。",
         MessageIcon::Error, kDecryptCaption},
        {"destination is the source", CryptDirection::Encrypt, passRequest(src, src, "secret"),
         encryptHead + "暗号先データファイルに暗号元データファイルと同じファイルが指定されています。",
         MessageIcon::Error, kEncryptCaption},
        {"another spelling", CryptDirection::Encrypt,
         passRequest(src, dir_.path() + "/folder/../plain.prf", "secret"),
         encryptHead + "暗号先データファイルに暗号元データファイルと同じファイルが指定されています。",
         MessageIcon::Error, kEncryptCaption},
        {"a symbolic link", CryptDirection::Encrypt, passRequest(src, path("link.prf"), "secret"),
         encryptHead + "暗号先データファイルに暗号元データファイルと同じファイルが指定されています。",
         MessageIcon::Error, kEncryptCaption},
        {"a hard link", CryptDirection::Encrypt, passRequest(src, path("hard.prf"), "secret"),
         encryptHead + "暗号先データファイルに暗号元データファイルと同じファイルが指定されています。",
         MessageIcon::Error, kEncryptCaption},
        {"key file is the destination", CryptDirection::Encrypt, keyFileRequest(src, key, key),
         encryptHead + "暗号キーファイルに暗号元データファイル又は暗号先データファイルと同じファイルが指定さ"
                       "れています。",
         MessageIcon::Error, kEncryptCaption},
        {"no encrypted file", CryptDirection::Decrypt, passRequest("", "", "a"),
         decryptHead + "暗号データファイルが指定されていません。", MessageIcon::Error, kDecryptCaption},
        {"encrypted file missing", CryptDirection::Decrypt, passRequest(path("none.pcf"), "", "a"),
         decryptHead + "暗号データファイルへのパス及びファイルは存在しません", MessageIcon::Error,
         kDecryptCaption},
        {"no decrypted file", CryptDirection::Decrypt, passRequest(path("taken.pcf"), "", "a"),
         decryptHead + "復号先データファイルが指定されていません。", MessageIcon::Error, kDecryptCaption},
        {"no pass phrase", CryptDirection::Decrypt, passRequest(path("taken.pcf"), src, ""),
         decryptHead + "復号キーが入力されていません。最低１文字入力して下さい。", MessageIcon::Error,
         kDecryptCaption},
        {"decrypting over itself", CryptDirection::Decrypt,
         passRequest(path("taken.pcf"), path("taken.pcf"), "a"),
         decryptHead + "復号先データファイルに暗号データファイルと同じファイルが指定されています。",
         MessageIcon::Error, kDecryptCaption},
        {"key file is the encrypted file", CryptDirection::Decrypt,
         keyFileRequest(path("taken.pcf"), path("y.prf"), path("taken.pcf")),
         decryptHead +
             "暗号キーファイルに暗号データファイル又は復号先データファイルと同じファイルが指定されています。",
         MessageIcon::Error, kDecryptCaption},
    };
    // Each case queues one notice and no confirmation, so done() failing would mean a refused
    // request went on to another prompt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.expectNotice(c.text, c.icon, c.title);
        CryptStartProcedure& procedure = c.direction == CryptDirection::Encrypt ? encrypt_ : decrypt_;
        EXPECT_FALSE(procedure.run(c.request));
        EXPECT_TRUE(prompter_.done());
    }
    // No refusal changed a file; the five regular entries are plain.prf, key.pkf, taken.pcf and
    // the two links, and the pipe is not counted as a file so it is checked on its own.
    EXPECT_EQ(readBytes(path("plain.prf")), plain_);
    EXPECT_EQ(readBytes(path("taken.pcf")), "earlier");
    EXPECT_EQ(readBytes(path("key.pkf")), "my key,second item\r\n");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 5);
    EXPECT_TRUE(QFileInfo(path("pipe")).exists());
}

// Five characters are enough to encrypt, double-byte ones too; one is enough to decrypt.
TEST_F(CryptStartProcedureTest, ShortestPassPhrasesReachTheConfirmation) {
    const QString src = path("plain.prf");
    // Answering No at the confirmation ends the run with false before anything is written.
    prompter_.expect(encrypt_.confirmation(passRequest(src, path("x.pcf"), "暗号化キー")),
                     MessageIcon::Information, MessageButtons::YesNo, No);
    EXPECT_FALSE(encrypt_.run(passRequest(src, path("x.pcf"), "暗号化キー")));
    // Decryption accepts plain.prf as input here, so the content of an encrypted file is not
    // checked before the confirmation.
    prompter_.expect(decrypt_.confirmation(passRequest(src, path("y.prf"), "a")), MessageIcon::Information,
                     MessageButtons::YesNo, No);
    EXPECT_FALSE(decrypt_.run(passRequest(src, path("y.prf"), "a")));
    EXPECT_FALSE(QFileInfo::exists(path("x.pcf")));
    EXPECT_FALSE(QFileInfo::exists(path("y.prf")));
}

// With deletion the source is gone, and the encrypted file in the default format is exactly as
// long as the plain file, so this format adds no header.
TEST_F(CryptStartProcedureTest, EncryptDeletingTheSourceAndDecryptKeepingIt) {
    const QString src = path("plain.prf");
    prompter_.expect(encrypt_.confirmation(passRequest(src, path("x.pcf"), "伝票の暗号", true)),
                     MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, true);
    EXPECT_TRUE(encrypt_.run(passRequest(src, path("x.pcf"), "伝票の暗号", true)));
    EXPECT_FALSE(QFileInfo::exists(src));
    EXPECT_EQ(readBytes(path("x.pcf")).size(), plain_.size());

    // Decrypts back into the deleted source's path and keeps the encrypted file, because deletion
    // is not asked for.
    prompter_.expect(decrypt_.confirmation(passRequest(path("x.pcf"), src, "伝票の暗号")),
                     MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Decrypt, false);
    EXPECT_TRUE(decrypt_.run(passRequest(path("x.pcf"), src, "伝票の暗号")));
    EXPECT_EQ(readBytes(src), plain_);
    EXPECT_TRUE(QFileInfo::exists(path("x.pcf")));
}

// The overwrite question comes after the confirmation, and a No there returns false and keeps both
// the old destination and the source, even though deletion was asked for.
TEST_F(CryptStartProcedureTest, ExistingDestinationIsReplacedOnlyWhenTheUserSaysSo) {
    const QString src = path("plain.prf");
    writeBytes(path("x.pcf"), "earlier");
    const CryptRequest request = passRequest(src, path("x.pcf"), "secret", true);
    const QString question =
        QStringLiteral("指定された暗号先データファイルは既に存在します。上書きしますか？");

    prompter_.expect(encrypt_.confirmation(request), MessageIcon::Information, MessageButtons::YesNo, Yes);
    prompter_.expect(question, MessageIcon::Warning, MessageButtons::YesNo, No);
    EXPECT_FALSE(encrypt_.run(request));
    EXPECT_EQ(readBytes(path("x.pcf")), "earlier");
    EXPECT_EQ(readBytes(src), plain_);

    // The same request with Yes to both questions replaces the destination and deletes the source.
    prompter_.expect(encrypt_.confirmation(request), MessageIcon::Information, MessageButtons::YesNo, Yes);
    prompter_.expect(question, MessageIcon::Warning, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, true);
    EXPECT_TRUE(encrypt_.run(request));
    EXPECT_EQ(readBytes(path("x.pcf")).size(), plain_.size());

    // The overwrite question has its own wording for the decryption output.
    const CryptRequest back = passRequest(path("x.pcf"), path("y.prf"), "secret");
    writeBytes(path("y.prf"), "earlier");
    prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, Yes);
    prompter_.expect(QStringLiteral("指定された復号先データファイルは既に存在します。上書きしますか？"),
                     MessageIcon::Warning, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Decrypt, false);
    EXPECT_TRUE(decrypt_.run(back));
    EXPECT_EQ(readBytes(path("y.prf")), plain_);
}

// A key file stands for its first item, on encryption and on decryption alike.
TEST_F(CryptStartProcedureTest, KeyFileRoundTrip) {
    const QString src = path("plain.prf");
    // Encrypting with the key file keeps the source, because deletion is not asked for.
    const CryptRequest there = keyFileRequest(src, path("x.pcf"), path("key.pkf"));
    prompter_.expect(encrypt_.confirmation(there), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, false);
    EXPECT_TRUE(encrypt_.run(there));

    // The same as a pass phrase typed as the item.
    cCrypt_.setInFile(src);
    // Encrypting again with the item typed as the pass phrase must give identical bytes, so the
    // same pass phrase always gives the same output in this format.
    cCrypt_.setOutFile(path("typed.pcf"));
    cCrypt_.setPassword("my key");
    ASSERT_TRUE(cCrypt_.Encrypt());
    EXPECT_EQ(readBytes(path("x.pcf")), readBytes(path("typed.pcf")));

    // Decrypting with the same key file and deletion removes the encrypted file after restoring
    // the plain bytes.
    const CryptRequest back = keyFileRequest(path("x.pcf"), path("y.prf"), path("key.pkf"), true);
    prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Decrypt, true);
    EXPECT_TRUE(decrypt_.run(back));
    EXPECT_EQ(readBytes(path("y.prf")), plain_);
    EXPECT_FALSE(QFileInfo::exists(path("x.pcf")));
}

// A wrong pass phrase decrypts without an error into noise, under either key
// length: the user is told, whether or not the encrypted file was to be deleted,
// no output is written, an earlier file at the destination stays and the
// encrypted file stays.
TEST_F(CryptStartProcedureTest, WrongKeyWritesNothingAndKeepsTheEncryptedFile) {
    // Encrypts once with the right key; every case below decrypts these same bytes with the wrong
    // key.
    const QString src = path("plain.prf");
    prompter_.expect(encrypt_.confirmation(passRequest(src, path("x.pcf"), "right key")),
                     MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, false);
    ASSERT_TRUE(encrypt_.run(passRequest(src, path("x.pcf"), "right key")));
    const QByteArray encrypted = readBytes(path("x.pcf"));

    const struct {
        const char* name;
        bool deleteSource;
        bool earlierDestination;
    } cases[] = {
        {"delete box off", false, false},
        {"delete box on", true, false},
        {"delete box off, replacing a file", false, true},
        {"delete box on, replacing a file", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the output left by an earlier case, so each case starts from the state its row
        // describes.
        QFile::remove(path("y.prf"));
        if (c.earlierDestination)
            writeBytes(path("y.prf"), "earlier");
        const CryptRequest wrong = passRequest(path("x.pcf"), path("y.prf"), "wrong key", c.deleteSource);
        prompter_.expect(decrypt_.confirmation(wrong), MessageIcon::Information, MessageButtons::YesNo, Yes);
        if (c.earlierDestination)
            prompter_.expect(
                QStringLiteral("指定された復号先データファイルは既に存在します。上書きしますか？"),
                MessageIcon::Warning, MessageButtons::YesNo, Yes);
        // One box, and a failure is never titled as done.
        prompter_.expectNotice(
            QStringLiteral("復号したデータは伝票ファイルになりませんでした。暗号キーが正しくないか、暗号化"
                           "した伝票ファイルではありません。暗号ファイルは削除せずに残しました。"),
            MessageIcon::Error, QStringLiteral("復号化失敗"));
        // A wrong key still returns true because the cipher ran, and the failure is reported by
        // the single notice queued above, not by a success notice.
        EXPECT_TRUE(decrypt_.run(wrong));
        EXPECT_TRUE(prompter_.done());
        // The encrypted file survives even in the rows that ask for its deletion.
        EXPECT_EQ(readBytes(path("x.pcf")), encrypted);
        if (c.earlierDestination)
            EXPECT_EQ(readBytes(path("y.prf")), "earlier");
        else
            EXPECT_FALSE(QFileInfo::exists(path("y.prf")));
        // Listing hidden entries too shows that no temporary or partial output file is left beside
        // the expected files.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"key.pkf", "plain.prf", "x.pcf"}) +
                      (c.earlierDestination ? QStringList{"y.prf"} : QStringList{}));
    }
}

// Pass-phrase files written with the 40-bit key or with the whole digest as a
// 128-bit key decrypt alike, without a word about which key it was.
TEST_F(CryptStartProcedureTest, FilesOfEitherKeyLengthDecrypt) {
    const struct {
        const char* name;
        const char16_t* passPhrase;
        // Each row derives its key from the pass phrase with a test helper, so files not written
        // by this procedure can be decrypted.
        QByteArray (*key)(const QString&);
        bool deleteSource;
    } cases[] = {
        {"40 bits", u"伝票の暗号", rc4Key40, false},
        {"128 bits", u"伝票の暗号", rc4Key128, false},
        {"128 bits, single-byte pass phrase", u"secret", rc4Key128, true},
        {"128 bits, one character", u"鍵", rc4Key128, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both a file and its output are removed first, so a leftover from the last case can
        // neither be decrypted again nor trigger the overwrite question.
        const QString passPhrase = QString::fromUtf16(c.passPhrase);
        QFile::remove(path("x.pcf"));
        QFile::remove(path("y.prf"));
        // Writes the encrypted file directly with the chosen key, not through the procedure.
        opensslRc4(path("plain.prf"), path("x.pcf"), c.key(passPhrase));
        const CryptRequest request = passRequest(path("x.pcf"), path("y.prf"), passPhrase, c.deleteSource);
        prompter_.expect(decrypt_.confirmation(request), MessageIcon::Information, MessageButtons::YesNo,
                         Yes);
        // Only the usual success notice is queued, so done() shows that nothing was said about the
        // key length.
        expectSuccess(CryptDirection::Decrypt, c.deleteSource);
        EXPECT_TRUE(decrypt_.run(request));
        EXPECT_TRUE(prompter_.done());
        EXPECT_EQ(readBytes(path("y.prf")), plain_);
        EXPECT_EQ(QFileInfo::exists(path("x.pcf")), !c.deleteSource);
    }
    // Encrypting keeps writing the 40-bit key.
    const CryptRequest there = passRequest(path("plain.prf"), path("ours.pcf"), "伝票の暗号");
    prompter_.expect(encrypt_.confirmation(there), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, false);
    ASSERT_TRUE(encrypt_.run(there));
    opensslRc4(path("plain.prf"), path("theirs.pcf"), rc4Key40(QStringLiteral("伝票の暗号")));
    EXPECT_EQ(readBytes(path("ours.pcf")), readBytes(path("theirs.pcf")));
}

// A run that fails after the user agreed to replace the destination keeps the
// file that was there.
TEST_F(CryptStartProcedureTest, FailedRunKeepsTheDestinationItWasToReplace) {
    // A key file whose first item is empty, used below to decrypt with no pass phrase.
    writeBytes(path("blank.pkf"), "\r\nanything");
    const QString src = path("plain.prf");
    {
        // The destination already exists, so the run asks to overwrite it before writing.
        writeBytes(path("x.pcf"), "earlier");
        const CryptRequest request = passRequest(src, path("x.pcf"), "secret", true);
        prompter_.expect(encrypt_.confirmation(request), MessageIcon::Information, MessageButtons::YesNo,
                         Yes);
        prompter_.expect(QStringLiteral("指定された暗号先データファイルは既に存在します。上書きしますか？"),
                         MessageIcon::Warning, MessageButtons::YesNo, Yes);
        // This failure notice carries no system error text, unlike the missing-folder failure in
        // FailedEncryptionKeepsTheSource.
        prompter_.expectNotice(
            QStringLiteral("暗号化に失敗しました。\n処理内容を確認して再度実行して下さい。"),
            MessageIcon::Error, QStringLiteral("暗号化失敗"));
        // Writing stops part-way.
        filestest::FileSizeLimit limit(100);
        // The limit object lives only in this block, so only this run writes under it; the run is
        // true because the cipher was reached.
        EXPECT_TRUE(encrypt_.run(request));
    }
    // The earlier destination survives the failed write, and the source survives although deletion
    // was asked for.
    EXPECT_EQ(readBytes(path("x.pcf")), "earlier");
    EXPECT_EQ(readBytes(src), plain_);

    // A pass-phrase file decrypted without a pass phrase cannot be unwrapped.
    writeBytes(path("pass.pcf"), plain_);
    writeBytes(path("y.prf"), "earlier");
    const CryptRequest back = keyFileRequest(path("pass.pcf"), path("y.prf"), path("blank.pkf"), true);
    prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, Yes);
    prompter_.expect(QStringLiteral("指定された復号先データファイルは既に存在します。上書きしますか？"),
                     MessageIcon::Warning, MessageButtons::YesNo, Yes);
    // The cipher reports its own error first, and then the procedure shows its failure notice; the
    // order of these two prompts is part of what is checked.
    prompter_.expectNotice(QStringLiteral("エラー:\n\nCSP暗号キーインポートに失敗しました。"),
                           MessageIcon::Error);
    prompter_.expectNotice(QStringLiteral("復号化に失敗しました。\n処理内容を確認して再度実行して下さい。"),
                           MessageIcon::Error, QStringLiteral("復号化失敗"));
    EXPECT_TRUE(decrypt_.run(back));
    EXPECT_EQ(readBytes(path("y.prf")), "earlier");
    EXPECT_EQ(readBytes(path("pass.pcf")), plain_);
    // The full listing shows that the failed runs left no extra files and kept every earlier one.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"blank.pkf", "key.pkf", "pass.pcf", "plain.prf", "x.pcf", "y.prf"}));
}

// A key file stands for a pass phrase when encrypting, so its first item meets the
// pass phrase's rule of five characters; an empty one would bind the file to this
// user's key pair instead. Decrypting reads any key file as before.
TEST_F(CryptStartProcedureTest, KeyFileItemsShorterThanFiveCharactersAreRefusedWhenEncrypting) {
    const QString src = path("plain.prf");
    // The refusal for encryption with a key file uses the same heading as the other request checks
    // and names the first-item rule.
    const QString refused = QStringLiteral(
        "次の理由により暗号化は中断されました。\n\nエラー内容を確認して下さい。\n\n"
        "キーファイルの最初の項目（最初のカンマ又は改行までの部分）が空か５文字未満です。"
        "暗号キーは最低５文字必要です。別のキーファイルを指定するか、キーファイルを自動生成して下さい。");
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"opens with a comma", ",abcdefgh\r\n", false},
        {"opens with a line break", "\r\nabcdefgh", false},
        {"opens with a line feed", "\nabcdefgh", false},
        {"empty", "", false},
        {"blanks only", "   \r\n", false},
        {"one character", "a,bcdefgh", false},
        {"four characters", "abcd\r\n", false},
        {"four quoted", "\"ab,c\",defgh", false},
        {"four double-byte characters", "\x88\xc3\x8d\x86\x83\x4c\x81\x5b,x", false},
        {"five characters", "abcde,x", true},
        {"five double-byte characters", "\x88\xc3\x8d\x86\x89\xbb\x83\x4c\x81\x5b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("k.pkf"), c.bytes);
        const CryptRequest there = keyFileRequest(src, path("x.pcf"), path("k.pkf"));
        // An accepted key file reaches the confirmation and is declined there, so run is false in
        // both branches and only the queued prompt tells them apart.
        if (c.accepted)
            prompter_.expect(encrypt_.confirmation(there), MessageIcon::Information, MessageButtons::YesNo,
                             No);
        else
            prompter_.expectNotice(refused, MessageIcon::Error, kEncryptCaption);
        EXPECT_FALSE(encrypt_.run(there));
        EXPECT_TRUE(prompter_.done());

        // Decryption takes any key file: each one reaches the confirmation, even one that
        // encryption refused; key.pkf is only used here as an existing input.
        const CryptRequest back = keyFileRequest(path("key.pkf"), path("y.prf"), path("k.pkf"));
        prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, No);
        EXPECT_FALSE(decrypt_.run(back));
        EXPECT_TRUE(prompter_.done());
    }
    // Neither direction wrote anything, because every accepted request was declined at the
    // confirmation.
    EXPECT_FALSE(QFileInfo::exists(path("x.pcf")));
    EXPECT_FALSE(QFileInfo::exists(path("y.prf")));
}

// A key file that opens with a line break gives no pass phrase when decrypting:
// the wrapped-key layout, whose files a pass phrase cannot open. A failed run
// keeps the source.
TEST_F(CryptStartProcedureTest, KeyFileWithoutAPassPhraseAndAFailedRun) {
    writeBytes(path("blank.pkf"), "\r\nanything");
    const QString src = path("plain.prf");
    // An empty pass phrase set directly on the cipher writes the wrapped-key layout.
    cCrypt_.setInFile(src);
    cCrypt_.setOutFile(path("x.pcf"));
    cCrypt_.setPassword(QString());
    ASSERT_TRUE(cCrypt_.Encrypt());
    // That layout puts a four-byte field and a blob of kBlobSize bytes before a body as long as
    // the plain file.
    ASSERT_EQ(readBytes(path("x.pcf")).size(), 4 + kBlobSize + plain_.size());

    const CryptRequest wrapped = keyFileRequest(path("x.pcf"), path("y.prf"), path("blank.pkf"));
    prompter_.expect(decrypt_.confirmation(wrapped), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Decrypt, false);
    // A key file whose first item is empty gives no pass phrase, which decrypts the wrapped-key
    // layout.
    EXPECT_TRUE(decrypt_.run(wrapped));
    EXPECT_EQ(readBytes(path("y.prf")), plain_);
    QFile::remove(path("y.prf"));

    // A file of the pass-phrase layout, decrypted without a pass phrase, with deletion asked for.
    writeBytes(path("pass.pcf"), readBytes(path("x.pcf")).mid(4 + kBlobSize));
    const CryptRequest back = keyFileRequest(path("pass.pcf"), path("y.prf"), path("blank.pkf"), true);
    prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, Yes);
    prompter_.expectNotice(QStringLiteral("エラー:\n\nCSP暗号キーインポートに失敗しました。"),
                           MessageIcon::Error);
    prompter_.expectNotice(QStringLiteral("復号化に失敗しました。\n処理内容を確認して再度実行して下さい。"),
                           MessageIcon::Error, QStringLiteral("復号化失敗"));
    // Deletion was asked for, yet the input stays and no output appears after the key import
    // fails.
    EXPECT_TRUE(decrypt_.run(back)) << "the run reached the cipher";
    EXPECT_TRUE(QFileInfo::exists(path("pass.pcf")));
    EXPECT_FALSE(QFileInfo::exists(path("y.prf")));
}

TEST_F(CryptStartProcedureTest, FailedEncryptionKeepsTheSource) {
    const QString src = path("plain.prf");
    // The destination's folder does not exist: nothing can be written.
    const CryptRequest request = passRequest(src, path("missing/x.pcf"), "secret", true);
    prompter_.expect(encrypt_.confirmation(request), MessageIcon::Information, MessageButtons::YesNo, Yes);
    // The failure text carries the system's error message for the file that could not be created.
    prompter_.expectNotice(
        QStringLiteral("暗号化に失敗しました。\n\n書き込み先のフォルダーにファイルを作れませ"
                       "んでした（No such file or directory）。"),
        MessageIcon::Error, QStringLiteral("暗号化失敗"));
    EXPECT_TRUE(encrypt_.run(request));
    EXPECT_EQ(readBytes(src), plain_);
}

// The authenticated format says what went wrong in one box, titled as a failure.
TEST_F(CryptStartProcedureTest, AWrongKeyInTheNewFormatIsOneBox) {
    const QString src = path("plain.prf");
    // Strong selects the authenticated format; only the encryption side sets it, so decryption is
    // expected to recognise the format from the file itself.
    CryptRequest there = passRequest(src, path("x.pcf"), "right key");
    there.format = cipher::PcfFormat::Strong;
    prompter_.expect(encrypt_.confirmation(there), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, false);
    ASSERT_TRUE(encrypt_.run(there));

    const struct {
        const char* name;
        QByteArray bytes;
        const char16_t* reason;
    } cases[] = {
        {"wrong key", readBytes(path("x.pcf")), u"暗号キーが正しくないか、暗号ファイルが壊れています。"},
        {"magic damaged", "PERido-pcf\r\n" + readBytes(path("x.pcf")).mid(12),
         u"暗号キーが正しくないか、暗号ファイルが壊れています。"},
        {"cut to 11 bytes", readBytes(path("x.pcf")).left(11),
         u"暗号ファイルが壊れているか、暗号ファイルではありません。"},
        {"empty", QByteArray(), u"暗号ファイルが壊れているか、暗号ファイルではありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("in.pcf"), c.bytes);
        const CryptRequest back = passRequest(path("in.pcf"), path("y.prf"), "wrong key", true);
        prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, Yes);
        // A single failure notice with the reason appended; no separate cipher error box is
        // queued.
        prompter_.expectNotice(QStringLiteral("復号化に失敗しました。\n\n") + QString::fromUtf16(c.reason),
                               MessageIcon::Error, QStringLiteral("復号化失敗"));
        EXPECT_TRUE(decrypt_.run(back));
        EXPECT_TRUE(prompter_.done());
        // No output and an unchanged input in every case, although each request asks to delete it.
        EXPECT_FALSE(QFileInfo::exists(path("y.prf")));
        EXPECT_EQ(readBytes(path("in.pcf")), c.bytes);
    }
}

// A decrypted slip is a secret: readable by its owner only, whatever the umask.
TEST_F(CryptStartProcedureTest, ADecryptedFileIsReadableByItsOwnerOnly) {
    // With this umask a new file would normally be readable by group and others; the old value is
    // put back before the checks.
    const mode_t previous = ::umask(022);
    const QString src = path("plain.prf");
    const CryptRequest there = passRequest(src, path("x.pcf"), "right key");
    prompter_.expect(encrypt_.confirmation(there), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Encrypt, false);
    ASSERT_TRUE(encrypt_.run(there));
    const CryptRequest back = passRequest(path("x.pcf"), path("y.prf"), "right key");
    prompter_.expect(decrypt_.confirmation(back), MessageIcon::Information, MessageButtons::YesNo, Yes);
    expectSuccess(CryptDirection::Decrypt, false);
    ASSERT_TRUE(decrypt_.run(back));
    ::umask(previous);
    // Only the owner's read and write bits are set on the decrypted file, whatever the umask.
    EXPECT_EQ(QFileInfo(path("y.prf")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The encrypted file still follows the umask and stays readable by others.
    EXPECT_EQ(QFileInfo(path("x.pcf")).permissions() & QFile::ReadOther, QFile::ReadOther);
}

// withExtension adds .pcf or .prf only to a name that has no extension: an existing extension is
// kept, a dot in a folder name does not count, and an empty name stays empty.
TEST_F(CryptStartProcedureTest, DestinationsAreNamedWithTheirExtension) {
    const struct {
        CryptDirection direction;
        const char* typed;
        const char* named;
    } cases[] = {
        {CryptDirection::Encrypt, "/home/user/ソレイユ_請求", "/home/user/ソレイユ_請求.pcf"},
        {CryptDirection::Encrypt, "/home/user/ソレイユ_請求.pcf", "/home/user/ソレイユ_請求.pcf"},
        {CryptDirection::Encrypt, "/home/user/backup.bin", "/home/user/backup.bin"},
        {CryptDirection::Decrypt, "/home/user/ソレイユ_請求", "/home/user/ソレイユ_請求.prf"},
        {CryptDirection::Decrypt, "/home/v1.2/slip", "/home/v1.2/slip.prf"},
        {CryptDirection::Decrypt, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CryptStartProcedure::withExtension(c.direction, QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.named))
            << c.typed;
    // proposedDestination replaces only the last suffix, so "請求.2024.prf" keeps ".2024".
    EXPECT_EQ(CryptStartProcedure::proposedDestination(CryptDirection::Encrypt, "/home/user/請求.2024.prf"),
              "/home/user/請求.2024.pcf");
    EXPECT_EQ(CryptStartProcedure::proposedDestination(CryptDirection::Decrypt, "/home/user/請求.pcf"),
              "/home/user/請求.prf");
    // An empty source gives an empty proposal rather than a bare extension.
    EXPECT_EQ(CryptStartProcedure::proposedDestination(CryptDirection::Decrypt, ""), "");
}

} // namespace
