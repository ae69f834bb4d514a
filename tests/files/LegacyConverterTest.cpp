/*
 * Tests in-place conversion of old slip files to the 3.02 layout. The cases cover the number form
 * written for the tax rate, a successful conversion from each old version, a path typed as
 * relative, refusals that leave the file byte for byte unchanged, checks made before the file is
 * read, and failures to write or read. Most tests share a temporary folder and a scripted
 * prompter. Each expected notice is queued before the convert call that should show it, and
 * convert returns false whenever it refuses or fails.
 */
#include "files/LegacyConverter.h"

#include "files/SlipFile.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using files::LegacyConverter;
using files::LegacyGeneration;
using platform::MessageIcon;
using slip::SlipField;
using namespace filestest;

namespace {

// Title used for error notices; the invalid-source refusals below instead expect an empty title.
const QString kRunError = QStringLiteral("実行エラー");

// The text must match exactly; note the space before the colon, which the already-converted
// message lacks.
const QString kInvalidSource =
    QStringLiteral("次の理由のためファイルの変換は失敗しました : \n\n"
                   "変換元として指定されているファイルは不正なファイルです。\n\n"
                   "次の事項を確認して下さい。\n"
                   "１．変換元のファイルは本当にペリドで作成されたファイルですか？\n"
                   "２．変換元ファイルの種類の選択は正しいですか？\n"
                   "３．データファイルを自分で編集したりしたことはありませんか？\n\n"
                   "いずれの項目にも当てはまらない場合はファイルが破損していると考えられます。");

// Shown when the source already carries the 3.02 tag and has more than that one line.
const QString kAlreadyConverted =
    QStringLiteral("次の理由のためファイルの変換は失敗しました :\n\n"
                   "変換元として指定されたファイルはペリドバージョンVer.3.02で作成/更新されたファイルか"
                   "又は既にVer.3.02形式に変換されています。");

// The path appears exactly as passed in, so "./rel.prf" stays relative in the notice.
QString convertedMessage(const QString& path) {
    return QStringLiteral("ファイル　") + path + QStringLiteral("　は正常にVer.3.02形式に変換されました");
}

// A legacy file whose line k holds "L<k>", but for the tax rate on line 41.
QList<QByteArray> legacyLines(int count, const QByteArray& taxLine = "0.05") {
    // With count 54 this yields L1 to L40, the tax line, then L42 to L54.
    QList<QByteArray> lines;
    for (int k = 1; k <= count; ++k)
        lines << (k == 41 ? taxLine : "L" + QByteArray::number(k));
    return lines;
}

// Non-negative values get a leading space and every value a trailing space, with no zero before
// the decimal point and at most 15 significant digits. So 2/3 rounds to .666666666666667, and
// 123456789012345678 prints as 123456789012346 followed by three zeros. Products such as 0.07 *
// 100 carry binary error past the 15th digit, and the printed form drops it to give " 7 ".
TEST(LegacyPrintForm, WritesNumbersAsTheOldFilesDid) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {5, " 5 "},
        {3.5, " 3.5 "},
        {-5, "-5 "},
        {0, " 0 "},
        {0.5, " .5 "},
        {-0.25, "-.25 "},
        {0.05 * 100, " 5 "},
        {0.035 * 100, " 3.5 "},
        {0.07 * 100, " 7 "},
        {1.0 / 3, " .333333333333333 "},
        {2.0 / 3, " .666666666666667 "},
        {0.00001, " .00001 "},
        {1e20, " 100000000000000000000 "},
        {123456789012345678.0, " 123456789012346000 "},
        {999999999999999.9, " 1000000000000000 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LegacyConverter::printForm(c.value), c.text) << c.value;
}

class LegacyConverterTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    testsupport::ScriptedPrompter prompter_;
    // Declared after prompter_ so the converter is built with an existing prompter.
    LegacyConverter converter_{prompter_};
};

TEST_F(LegacyConverterTest, ConvertsBothGenerationsInPlace) {
    const struct {
        LegacyGeneration generation;
        int lines;
    } cases[] = {{LegacyGeneration::Ver1_2, 54}, {LegacyGeneration::Ver3_0_3_1, 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // A non-ASCII file name checks how the path is encoded when written into the file.
        const QString typed = path(QStringLiteral("古い伝票%1.prf").arg(c.lines));
        writeBytes(typed, crlf(legacyLines(c.lines)));
        prompter_.expectNotice(convertedMessage(typed), MessageIcon::Information, QStringLiteral("変換完了"));

        EXPECT_TRUE(converter_.convert(c.generation, typed));

        QList<QByteArray> expected{"3.02.0000"};
        for (int k = 1; k <= 40; ++k)
            expected << "L" + QByteArray::number(k);
        expected << " 5 "
                 << "L42"
                 << "L43"
                 << "L44"
                 << "L45";
        expected << QFile::encodeName(dir_.path()) + "/\x8C\xC3\x82\xA2\x93\x60\x95\x5B" +
                        QByteArray::number(c.lines) + ".prf"; // 古い伝票
        for (int k = 47; k <= 54; ++k)
            expected << "L" + QByteArray::number(k);
        // A Ver1/2 source has no 55th line, so an empty line takes its place before the three
        // trailing empty lines.
        expected << (c.lines == 55 ? "L55" : "") << ""
                 << ""
                 << "";
        ASSERT_EQ(expected.size(), 59);
        EXPECT_EQ(readBytes(typed), crlf(expected));

        // Reading the result back as a slip confirms the layout: the old 55th line lands in 科目,
        // and the three added empty lines leave the issuer fields empty.
        const files::ReadSlipResult read = files::readSlipFile(typed);
        ASSERT_EQ(read.status, files::ReadStatus::Ok);
        EXPECT_EQ(read.content.tag, "3.02.0000");
        EXPECT_EQ(read.content.text(SlipField::税率), " 5 ");
        EXPECT_EQ(read.content.text(slip::名称(1)), "L1");
        EXPECT_EQ(read.content.text(SlipField::コメント), "L54");
        EXPECT_EQ(read.content.text(SlipField::科目), c.lines == 55 ? "L55" : "");
        for (SlipField issuer : {SlipField::発行会社, SlipField::住所1, SlipField::住所2})
            EXPECT_EQ(read.content.text(issuer), "");
    }
}

TEST_F(LegacyConverterTest, LinePathIsTheTextAsTyped) {
    const QString previous = QDir::currentPath();
    // Works from the temporary folder so that "./rel.prf" resolves to the file written there.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    writeBytes(path(QStringLiteral("rel.prf")), crlf(legacyLines(55, "0.035")));
    const QString typed = QStringLiteral("./rel.prf");
    prompter_.expectNotice(convertedMessage(typed), MessageIcon::Information, QStringLiteral("変換完了"));

    ASSERT_TRUE(converter_.convert(LegacyGeneration::Ver3_0_3_1, typed));

    const QList<QByteArray> lines = readBytes(typed).split('\n');
    EXPECT_EQ(lines.at(41), " 3.5 \r");
    EXPECT_EQ(lines.at(46), "./rel.prf\r");
    QDir::setCurrent(previous);
}

TEST_F(LegacyConverterTest, RefusalsLeaveTheFileAsItWas) {
    // A 61-line file tagged with a later version, which the converter must not accept as a legacy
    // source.
    QList<QByteArray> tagged{"3.10.0000"};
    for (int i = 2; i <= 61; ++i)
        tagged << "";
    // A complete 59-line file that already has the 3.02 tag.
    QList<QByteArray> converted{"3.02.0000"};
    for (int i = 2; i <= 59; ++i)
        converted << "";

    const struct {
        const char* name;
        QByteArray bytes;
        LegacyGeneration generation;
        QString message;
        QString title;
    } cases[] = {
        {"54 lines as Ver.3.0/3.1", crlf(legacyLines(54)), LegacyGeneration::Ver3_0_3_1, kInvalidSource, ""},
        {"55 lines as Ver1/2", crlf(legacyLines(55)), LegacyGeneration::Ver1_2, kInvalidSource, ""},
        {"one empty line more", crlf(legacyLines(54)) + "\r\n", LegacyGeneration::Ver1_2, kInvalidSource, ""},
        {"a later tagged layout", crlf(tagged), LegacyGeneration::Ver1_2, kInvalidSource, ""},
        {"already converted", crlf(converted), LegacyGeneration::Ver1_2, kAlreadyConverted, kRunError},
        {"converted tag and one line", "3.02.0000\r\nx\r\n", LegacyGeneration::Ver3_0_3_1, kAlreadyConverted,
         kRunError},
        {"only the converted tag", "3.02.0000\r\n", LegacyGeneration::Ver1_2, kInvalidSource, ""},
        {"one line", "L1", LegacyGeneration::Ver1_2, kInvalidSource, ""},
        {"empty file", "", LegacyGeneration::Ver3_0_3_1, kInvalidSource, ""},
        {"tax rate not a number", crlf(legacyLines(54, "5%")), LegacyGeneration::Ver1_2, kInvalidSource, ""},
        {"tax rate empty", crlf(legacyLines(55, "")), LegacyGeneration::Ver3_0_3_1, kInvalidSource, ""},
        {"tax rate beyond a double once in percent", crlf(legacyLines(54, "1e307")), LegacyGeneration::Ver1_2,
         kInvalidSource, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("source.prf"));
        writeBytes(file, c.bytes);
        // Invalid-source refusals expect an empty title, while already-converted refusals use
        // kRunError.
        prompter_.expectNotice(c.message, MessageIcon::Error, c.title);

        EXPECT_FALSE(converter_.convert(c.generation, file));

        // Each refusal must leave the file's bytes as they were written.
        EXPECT_EQ(readBytes(file), c.bytes);
    }
}

TEST_F(LegacyConverterTest, ConvertingTwiceIsRefusedTheSecondTime) {
    const QString file = path(QStringLiteral("a.prf"));
    writeBytes(file, crlf(legacyLines(54)));
    prompter_.expectNotice(convertedMessage(file), MessageIcon::Information, QStringLiteral("変換完了"));
    prompter_.expectNotice(kAlreadyConverted, MessageIcon::Error, kRunError);

    EXPECT_TRUE(converter_.convert(LegacyGeneration::Ver1_2, file));
    const QByteArray once = readBytes(file);
    // The first run adds the 3.02 tag, so the second is refused and the file keeps its
    // once-converted bytes.
    EXPECT_FALSE(converter_.convert(LegacyGeneration::Ver1_2, file));
    EXPECT_EQ(readBytes(file), once);
}

// These checks run before any file is read. A missing version is reported ahead of a missing path,
// and the wording for an empty or missing path differs between the two versions. A directory at
// the path is reported as a missing file.
TEST_F(LegacyConverterTest, ChecksBeforeTheFileInTheirOwnWording) {
    const QString missing = path(QStringLiteral("missing.prf"));
    const struct {
        const char* name;
        std::optional<LegacyGeneration> generation;
        QString path;
        QString message;
        MessageIcon icon;
        QString title;
    } cases[] = {
        {"no generation", std::nullopt, missing,
         QStringLiteral("次のエラーのため変換は中断されました "
                        ":\n\n変換元ファイルを作成したバージョンが選択されていません。"),
         MessageIcon::Error, kRunError},
        {"no path, Ver1/2", LegacyGeneration::Ver1_2, QString(),
         QStringLiteral("変換元ファイルが指定されていません。"), MessageIcon::Warning, kRunError},
        {"no path, Ver.3.0/3.1", LegacyGeneration::Ver3_0_3_1, QString(),
         QStringLiteral("次のエラーにより変換は中断されました :\n\n変換元ファイルが指定されていません。"),
         MessageIcon::Warning, kRunError},
        {"missing file, Ver1/2", LegacyGeneration::Ver1_2, missing,
         QStringLiteral("ファイル(") + missing +
             QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
         MessageIcon::Error, QStringLiteral("ファイルが見つかりません")},
        {"missing file, Ver.3.0/3.1", LegacyGeneration::Ver3_0_3_1, missing,
         QStringLiteral("次のエラーにより変換は中断されました :\n\n変換元として指定されたファイル(") +
             missing + QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
         MessageIcon::Error, QStringLiteral("ファイルが見つかりません")},
        {"a directory is no file", LegacyGeneration::Ver1_2, dir_.path(),
         QStringLiteral("ファイル(") + dir_.path() +
             QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
         MessageIcon::Error, QStringLiteral("ファイルが見つかりません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter_.expectNotice(c.message, c.icon, c.title);
        EXPECT_FALSE(converter_.convert(c.generation, c.path));
    }
}

TEST(LegacyConverterFailure, AFileThatCannotBeRewrittenStaysAsItWas) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.prf"));
    const QByteArray legacy = crlf(legacyLines(54));
    writeBytes(file, legacy);
    // Expects one error made of this fixed text followed by the system's reason for the failed
    // write.
    ReasonPrompter prompter(QStringLiteral("ファイル ") + file +
                                QStringLiteral(" を書き換えられなかったため、変換前のまま残しました。\n"),
                            MessageIcon::Error, kRunError);
    LegacyConverter converter(prompter);
    {
        // Smaller than the converted file, larger than nothing.
        FileSizeLimit limit(100);
        // 100 bytes is less than the converted file, so its write stops part-way with EFBIG.
        EXPECT_FALSE(converter.convert(LegacyGeneration::Ver1_2, file));
    }
    EXPECT_EQ(readBytes(file), legacy);
    // Hidden files are listed too, so any temporary file left beside a.prf would fail this check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.prf")});
}

TEST(LegacyConverterFailure, ASourceThatCannotBeReadIsReported) {
    // /proc/self/mem exists as a file, so it passes the existence check, but reading it from the
    // start fails with an error the message must pass on.
    ReasonPrompter prompter(QStringLiteral("ファイル /proc/self/mem を読み込めませんでした。\n"),
                            MessageIcon::Error, kRunError);
    LegacyConverter converter(prompter);
    EXPECT_FALSE(converter.convert(LegacyGeneration::Ver1_2, QStringLiteral("/proc/self/mem")));
}

} // namespace
