#include "files/SlipFile.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using files::ReadStatus;
using slip::SlipField;
using namespace filestest;

namespace {

// The line of the current layout that carries each text field.
int lineOf(SlipField field) {
    for (int k = 1; k <= 10; ++k) {
        if (field == slip::名称(k))
            return 4 * k - 2;
        if (field == slip::数量(k))
            return 4 * k - 1;
        if (field == slip::単価(k))
            return 4 * k;
        if (field == slip::合計(k))
            return 4 * k + 1;
    }
    const std::pair<SlipField, int> lines[] = {
        {SlipField::税率, 42},         {SlipField::小計, 43},   {SlipField::消費税, 44},
        {SlipField::税込合計金額, 45}, {SlipField::印紙額, 46}, {SlipField::年, 48},
        {SlipField::月, 49},           {SlipField::日, 50},     {SlipField::書類種別, 51},
        {SlipField::伝票番号, 52},     {SlipField::発行先, 53}, {SlipField::担当, 54},
        {SlipField::コメント, 55},     {SlipField::科目, 56},   {SlipField::発行会社, 57},
        {SlipField::住所1, 58},        {SlipField::住所2, 59},  {SlipField::備考1, 60},
        {SlipField::備考2, 61},        {SlipField::敬称, 62},   {SlipField::但し, 64},
    };
    for (const auto& [f, line] : lines) {
        if (f == field)
            return line;
    }
    // Returned for a field that is not listed.
    return 0;
}
constexpr int kTax1Line = 63;
constexpr int kCheck1Line = 65;

SlipField field(int i) {
    // The loops over field(i) rely on the SlipField values running from 0 to kSlipFieldCount - 1.
    return static_cast<SlipField>(i);
}

class SlipFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// A slip with Japanese text, the two characters whose mapping differs between
// code page 932 and plain Shift_JIS, half-width kana, a character code page 932
// cannot hold, and marks both on and off.
slip::Slip fixtureSlip() {
    slip::Slip slip;
    const std::pair<SlipField, const char16_t*> texts[] = {
        {slip::名称(1), u"りんご"},
        {slip::数量(1), u"3"},
        {slip::単価(1), u"1,050"},
        {slip::合計(1), u"3,150"},
        {slip::名称(2), u"A～B－C"},
        {slip::合計(2), u"*"},
        {slip::名称(10), u"ｶﾅ"},
        {slip::数量(10), u"0.5"},
        {slip::単価(10), u"-3"},
        {slip::合計(10), u"-2"},
        {SlipField::税率, u"5"},
        {SlipField::小計, u"3,150"},
        {SlipField::消費税, u"158"},
        {SlipField::税込合計金額, u"3,308"},
        {SlipField::印紙額, u"非課税"},
        {SlipField::年, u"2006"},
        {SlipField::月, u"4"},
        {SlipField::日, u"1"},
        {SlipField::書類種別, u"請求書"},
        {SlipField::伝票番号, u"No.0001"},
        {SlipField::発行先, u"株式会社한"},
        {SlipField::担当, u"山田"},
        {SlipField::発行会社, u"株式会社"},
        {SlipField::住所1, u"東京都"},
        {SlipField::備考1, u"備考"},
        {SlipField::敬称, u"御中"},
        {SlipField::但し, u"但し書き"},
    };
    for (const auto& [field, text] : texts)
        slip.setText(field, QString::fromUtf16(text));
    slip.setTax1(false);
    for (int n : {1, 3, 10})
        slip.setCheck(n, true);
    return slip;
}

TEST_F(SlipFileTest, WritesTheCurrentLayoutByteForByte) {
    const slip::Slip slip = fixtureSlip();
    const QString target = path(QStringLiteral("伝票.prf"));

    ASSERT_TRUE(files::writeSlipFile(target, slip).ok);

    // clang-format off
    QList<QByteArray> expected = {
        "4.01.0816",
        "\x82\xE8\x82\xF1\x82\xB2", "3", "1,050", "3,150",   // 2-5: りんご
        "\x41\x81\x60\x42\x81\x7C\x43", "", "", "*",        // 6-9: A～B－C
    };
    for (int line = 10; line <= 37; ++line)
        expected << "";
    expected << "\xB6\xC5" << "0.5" << "-3" << "-2";           // 38-41: ｶﾅ
    expected << "5" << "3,150" << "158" << "3,308"
             << "\x94\xF1\x89\xDB\x90\xC5";                     // 42-46: …, 非課税
    // The path line holds the target path, in file-name encoding for the directory part.
    expected << QFile::encodeName(dir_.path()) + "/\x93\x60\x95\x5B.prf"; // 47: the path, …/伝票.prf
    expected << "2006" << "4" << "1"                              // 48-50
             << "\x90\xBF\x8B\x81\x8F\x91"                       // 51: 請求書
             << "No.0001"                                         // 52
             << "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0?"               // 53: 株式会社 and "?" for 한
             << "\x8E\x52\x93\x63"                               // 54: 山田
             << "" << ""                                          // 55-56
             << "\x8A\x94\x8E\xAE\x89\xEF\x8E\xD0"                // 57: 株式会社
             << "\x93\x8C\x8B\x9E\x93\x73"                       // 58: 東京都
             << ""                                                // 59
             << "\x94\xF5\x8D\x6C"                               // 60: 備考
             << ""                                                // 61
             << "\x8C\xE4\x92\x86"                               // 62: 御中
             << "0"                                               // 63: tax1 off
             << "\x92\x41\x82\xB5\x8F\x91\x82\xAB"                // 64: 但し書き
             << "1" << "0" << "1" << "0" << "0" << "0" << "0" << "0" << "0" << "1"; // 65-74
    // clang-format on
    ASSERT_EQ(expected.size(), 74);
    // Every line, the last included, must end in CR LF.
    EXPECT_EQ(readBytes(target), crlf(expected));
}

TEST_F(SlipFileTest, ReadingBackGivesEveryFieldAndMark) {
    const slip::Slip slip = fixtureSlip();
    const QString target = path(QStringLiteral("伝票.prf"));
    ASSERT_TRUE(files::writeSlipFile(target, slip).ok);

    const files::ReadSlipResult read = files::readSlipFile(target);

    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.content.tag, "4.01.0816");
    for (int i = 0; i < slip::kSlipFieldCount; ++i) {
        QString expected = slip.text(field(i));
        // The only change on the round trip is the character code page 932 cannot hold, which is
        // written as "?".
        expected.replace(QString::fromUtf16(u"한"), QStringLiteral("?"));
        EXPECT_EQ(read.content.text(field(i)), expected) << slip::fieldName(field(i));
    }
    EXPECT_EQ(read.content.tax1, slip.tax1());
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(read.content.check(n), slip.check(n)) << "Check" << n;
}

// Every known layout read from a file whose line i holds "v<i>" (marks "1" on
// even-numbered lines): each field comes from its line when the layout has it,
// else takes its default.
TEST_F(SlipFileTest, ReadsEachLayoutWithDefaultsForWhatItLacks) {
    const struct {
        const char* tag;
        int lines;
    } layouts[] = {{"3.02.0000", 59}, {"3.10.0000", 61}, {"3.20.0000", 62},
                   {"3.40.0000", 63}, {"4.00.0000", 64}, {"4.01.0816", 74}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.tag);
        QList<QByteArray> lines{layout.tag};
        for (int i = 2; i <= layout.lines; ++i) {
            const bool mark = i == kTax1Line || i >= kCheck1Line;
            lines << (mark ? QByteArray(i % 2 == 0 ? "1" : "0") : "v" + QByteArray::number(i));
        }
        const QString file = path(QString::fromLatin1(layout.tag));
        writeBytes(file, crlf(lines));

        const files::ReadSlipResult read = files::readSlipFile(file);

        ASSERT_EQ(read.status, ReadStatus::Ok);
        EXPECT_EQ(read.content.tag, layout.tag);
        for (int i = 0; i < slip::kSlipFieldCount; ++i) {
            const int line = lineOf(field(i));
            const QString expected = line <= layout.lines ? QStringLiteral("v%1").arg(line) : QString();
            EXPECT_EQ(read.content.text(field(i)), expected) << slip::fieldName(field(i));
        }
        // tax1 sits on line 63, an odd line, so it reads "0" wherever present.
        EXPECT_FALSE(read.content.tax1);
        for (int n = 1; n <= 10; ++n) {
            const int line = kCheck1Line + n - 1;
            EXPECT_EQ(read.content.check(n), line <= layout.lines && line % 2 == 0) << "Check" << n;
        }
    }
}

TEST_F(SlipFileTest, ReadsTax1OnFromTheLayoutsThatHaveIt) {
    // The 63-line layout ends with the tax1 line, so its last line "1" turns tax1 on.
    QList<QByteArray> lines{"3.40.0000"};
    for (int i = 2; i < kTax1Line; ++i)
        lines << "";
    lines << "1";
    const QString file = path(QStringLiteral("a.prf"));
    writeBytes(file, crlf(lines));
    const files::ReadSlipResult read = files::readSlipFile(file);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_TRUE(read.content.tax1);
}

QList<QByteArray> currentLayout() {
    // Line i holds "v<i>" so that a read shows which line each field came from, and all marks are
    // "0".
    QList<QByteArray> lines{"4.01.0816"};
    for (int i = 2; i <= 74; ++i)
        lines << (i == kTax1Line || i >= kCheck1Line ? "0" : "v" + QByteArray::number(i));
    return lines;
}

QByteArray currentLayoutWith(int lineNumber, const QByteArray& value) {
    QList<QByteArray> lines = currentLayout();
    // lineNumber counts from 1, as line numbers do in the file.
    lines[lineNumber - 1] = value;
    return crlf(lines);
}

TEST_F(SlipFileTest, LineRulesAndRejections) {
    const QByteArray valid = crlf(currentLayout());
    QByteArray lfOnly = valid;
    lfOnly.replace("\r\n", "\n");
    QByteArray crOnly = valid;
    crOnly.replace("\r\n", "\r");
    QByteArray mixed;
    for (const QByteArray& line : currentLayout())
        mixed += line + (mixed.count('\r') % 2 ? "\r" : "\r\n");
    QList<QByteArray> shortLines = currentLayout();
    shortLines.removeLast();
    QList<QByteArray> legacy;
    // 54 lines with no tag line, beginning with an item name.
    for (int i = 1; i <= 54; ++i)
        legacy << "\x82\xE8\x82\xF1\x82\xB2"; // りんご, an item name first as in the untagged files
    // An older tag followed by 74 lines: the line count must match the count of the tag's own
    // layout, not that of the current one.
    QList<QByteArray> oldTagTooLong{"3.02.0000"};
    for (int i = 2; i <= 74; ++i)
        oldTagTooLong << "";

    const struct {
        const char* name;
        QByteArray bytes;
        // TagRejected concerns the first line; BodyRejected means the tag was accepted but the
        // line count or a mark is wrong. A file of LF-only line ends is one long first line, so it
        // fails at the tag.
        ReadStatus status;
    } cases[] = {
        {"current layout", valid, ReadStatus::Ok},
        {"last line without line end", valid.chopped(2), ReadStatus::Ok},
        {"CR alone ends lines", crOnly, ReadStatus::Ok},
        {"CR and CR LF mixed", mixed, ReadStatus::Ok},
        {"blank before the tag", currentLayoutWith(1, " 4.01.0816"), ReadStatus::TagRejected},
        {"blank after the tag", currentLayoutWith(1, "4.01.0816 "), ReadStatus::TagRejected},
        {"tag of a later generation", currentLayoutWith(1, "4.02.0000"), ReadStatus::TagRejected},
        {"untagged legacy file", crlf(legacy), ReadStatus::TagRejected},
        {"LF alone is no line end", lfOnly, ReadStatus::TagRejected},
        {"tag only", "4.01.0816\r\n", ReadStatus::TagRejected},
        {"tag only without line end", "4.01.0816", ReadStatus::TagRejected},
        {"empty file", "", ReadStatus::TagRejected},
        {"one empty line more", valid + "\r\n", ReadStatus::BodyRejected},
        {"one line short", crlf(shortLines), ReadStatus::BodyRejected},
        {"older tag with the current length", crlf(oldTagTooLong), ReadStatus::BodyRejected},
        {"tax1 of 2", currentLayoutWith(kTax1Line, "2"), ReadStatus::BodyRejected},
        {"tax1 empty", currentLayoutWith(kTax1Line, ""), ReadStatus::BodyRejected},
        {"Check1 with blanks around", currentLayoutWith(kCheck1Line, " 1 "), ReadStatus::Ok},
        {"Check1 of 1 1", currentLayoutWith(kCheck1Line, "1 1"), ReadStatus::BodyRejected},
        {"tax1 of a blank", currentLayoutWith(kTax1Line, " "), ReadStatus::BodyRejected},
        {"Check10 of -1", currentLayoutWith(kCheck1Line + 9, "-1"), ReadStatus::BodyRejected},
        {"Check5 as a word", currentLayoutWith(kCheck1Line + 4, "True"), ReadStatus::BodyRejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("case.prf"));
        writeBytes(file, c.bytes);
        const files::ReadSlipResult read = files::readSlipFile(file);
        EXPECT_EQ(read.status, c.status);
        if (c.status == ReadStatus::Ok)
            EXPECT_EQ(read.content.text(slip::名称(1)), "v2");
    }
}

TEST_F(SlipFileTest, MarksAreIntegersWithBlanksAround) {
    const struct {
        QByteArray line;
        bool on;
    } cases[] = {{" 1", true}, {"0 ", false}, {"\t1  ", true}, {"  0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QList<QByteArray> lines = currentLayout();
        lines[kTax1Line - 1] = c.line;
        lines[kCheck1Line + 7 - 2] = c.line; // Check7
        const QString file = path(QStringLiteral("marks.prf"));
        writeBytes(file, crlf(lines));
        const files::ReadSlipResult read = files::readSlipFile(file);
        ASSERT_EQ(read.status, ReadStatus::Ok);
        EXPECT_EQ(read.content.tax1, c.on);
        EXPECT_EQ(read.content.check(7), c.on);
        EXPECT_FALSE(read.content.check(6));
    }
}

// Bytes the system's code page table leaves unmapped come back as they were.
TEST_F(SlipFileTest, WindowsOnlySingleBytesSurviveOpenAndSave) {
    // These bytes are expected to read as the code points compared below and to be written back
    // unchanged after applyToSlip.
    const QByteArray value("\x80 \xA0 \xFD \xFE \xFF \x81\x80");
    const QString source = path(QStringLiteral("windows.prf"));
    writeBytes(source, currentLayoutWith(lineOf(SlipField::発行先), value));
    const files::ReadSlipResult read = files::readSlipFile(source);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.content.text(SlipField::発行先),
              QStringLiteral("\u0080 \uF8F0 \uF8F1 \uF8F2 \uF8F3 \u00F7"));

    slip::Slip slip;
    files::applyToSlip(read.content, slip);
    const QString copy = path(QStringLiteral("copy.prf"));
    ASSERT_TRUE(files::writeSlipFile(copy, slip).ok);
    // Splitting on LF keeps each line's CR, which is why the expected line ends in "\r".
    const QList<QByteArray> written = readBytes(copy).split('\n');
    EXPECT_EQ(written.at(lineOf(SlipField::発行先) - 1), value + "\r");
}

TEST_F(SlipFileTest, ALoneLineFeedStaysInTheValue) {
    const QString file = path(QStringLiteral("a.prf"));
    writeBytes(file, currentLayoutWith(lineOf(SlipField::コメント), "one\ntwo"));
    const files::ReadSlipResult read = files::readSlipFile(file);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.content.text(SlipField::コメント), "one\ntwo");
    EXPECT_EQ(read.content.text(SlipField::科目), "v56");
}

TEST_F(SlipFileTest, ThePathLineHasNoEffect) {
    const QString file = path(QStringLiteral("a.prf"));
    writeBytes(file, currentLayoutWith(47, "Z:\\gone\\away.prf"));
    const files::ReadSlipResult read = files::readSlipFile(file);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    for (int i = 0; i < slip::kSlipFieldCount; ++i)
        EXPECT_EQ(read.content.text(field(i)), QStringLiteral("v%1").arg(lineOf(field(i))));
}

TEST_F(SlipFileTest, LineBreaksInAValueBecomeBlanks) {
    const struct {
        const char16_t* value;
        const char16_t* written;
    } cases[] = {
        {u"a\r\nb", u"a b"},      {u"a\rb", u"a b"}, {u"a\nb", u"a b"},
        {u"a\r\n\r\nb", u"a  b"}, {u"\n\r", u"  "},  {u"end\r\n", u"end "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.value).toUtf8().toPercentEncoding().toStdString());
        slip::Slip slip;
        // When writing, each CR LF, lone CR and lone LF becomes one blank: "a\r\n\r\nb" is written
        // as "a  b". 科目, which comes after コメント, stays empty, so no extra line was added.
        slip.setText(SlipField::コメント, QString::fromUtf16(c.value));
        slip.setText(SlipField::備考2, QString::fromUtf16(c.value));
        const QString file = path(QStringLiteral("a.prf"));
        ASSERT_TRUE(files::writeSlipFile(file, slip).ok);

        const files::ReadSlipResult read = files::readSlipFile(file);
        ASSERT_EQ(read.status, ReadStatus::Ok);
        EXPECT_EQ(read.content.text(SlipField::コメント), QString::fromUtf16(c.written));
        EXPECT_EQ(read.content.text(SlipField::備考2), QString::fromUtf16(c.written));
        EXPECT_EQ(read.content.text(SlipField::科目), "");
    }
}

TEST_F(SlipFileTest, APathWithALineBreakKeepsTheLayout) {
    const QString file = path(QStringLiteral("line\nbreak.prf"));
    ASSERT_TRUE(files::writeSlipFile(file, fixtureSlip()).ok);
    const QList<QByteArray> lines = readBytes(file).split('\n');
    EXPECT_EQ(lines.size(), 75); // 74 lines, each ending in LF
    EXPECT_EQ(files::readSlipFile(file).status, ReadStatus::Ok);
}

TEST_F(SlipFileTest, AFileThatCannotBeReadIsReportedApart) {
    // A directory at the path, and a file whose reading fails with an I/O error.
    for (const QString& unreadable : {dir_.path(), QStringLiteral("/proc/self/mem")}) {
        SCOPED_TRACE(unreadable.toStdString());
        const files::ReadSlipResult read = files::readSlipFile(unreadable);
        EXPECT_EQ(read.status, ReadStatus::Unreadable);
        EXPECT_FALSE(read.error.isEmpty());
    }
}

TEST_F(SlipFileTest, AFailedWriteLeavesTheEarlierFileAsItWas) {
    const QByteArray earlier = crlf(currentLayout());
    const QString existing = path(QStringLiteral("earlier.prf"));
    writeBytes(existing, earlier);
    const QString folder = path(QStringLiteral("folder.prf"));
    ASSERT_TRUE(QDir().mkdir(folder));

    for (const FailingWrite& c : failingWrites(existing, folder)) {
        SCOPED_TRACE(c.name);
        files::WriteSlipResult written;
        {
            std::optional<FileSizeLimit> limit;
            if (c.limitSize)
                limit.emplace(100);
            written = files::writeSlipFile(c.target, fixtureSlip());
        }
        EXPECT_FALSE(written.ok);
        EXPECT_FALSE(written.error.isEmpty());
        EXPECT_EQ(readBytes(existing), earlier);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // Listing hidden files too shows that a failed write leaves no temporary or partial file
        // next to the earlier one.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("earlier.prf")});
    }
}

} // namespace

namespace {

// The bakery's slip, computed at 10 % tax-exclusive: bread three times at the reduced
// rate, a rental and gift boxes at the standard rate, a deposit without tax.
slip::Slip bakerySlip(bool withReducedLines) {
    // With withReducedLines false the bread lines become standard-rate lines, giving the same slip
    // in the plain layout. The totals are not recomputed: 3 × 105 + 5,504 + 4,950 + 10,000 =
    // 20,769, and 20,769 + 1,070 tax = 21,839.
    slip::Slip slip;
    const struct {
        int n;
        const char16_t* name;
        const char16_t* quantity;
        const char16_t* price;
        const char16_t* amount;
        slip::LineTax tax;
    } lines[] = {
        {1, u"食パン", u"1", u"105", u"105", slip::LineTax::Reduced},
        {2, u"食パン", u"1", u"105", u"105", slip::LineTax::Reduced},
        {3, u"食パン", u"1", u"105", u"105", slip::LineTax::Reduced},
        {4, u"器材レンタル", u"1", u"5,504", u"5,504", slip::LineTax::Standard},
        {5, u"ギフト箱", u"3", u"1,650", u"4,950", slip::LineTax::Standard},
        {6, u"保証金", u"1", u"10,000", u"10,000", slip::LineTax::NonTaxable},
    };
    for (const auto& line : lines) {
        slip.setText(slip::名称(line.n), QString::fromUtf16(line.name));
        slip.setText(slip::数量(line.n), QString::fromUtf16(line.quantity));
        slip.setText(slip::単価(line.n), QString::fromUtf16(line.price));
        slip.setText(slip::合計(line.n), QString::fromUtf16(line.amount));
        slip.setLineTax(line.n, withReducedLines || line.tax != slip::LineTax::Reduced
                                    ? line.tax
                                    : slip::LineTax::Standard);
    }
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(SlipField::小計, QStringLiteral("20,769"));
    slip.setText(SlipField::消費税, QStringLiteral("1,070"));
    slip.setText(SlipField::税込合計金額, QStringLiteral("21,839"));
    slip.setText(SlipField::印紙額, QStringLiteral("非課税"));
    slip.setTax1(false);
    return slip;
}

QList<QByteArray> linesOf(const QByteArray& bytes) {
    // Expects every line to end in CR LF: the split leaves an empty piece after the last LF, and
    // each line's trailing CR is chopped.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last CR LF
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

} // namespace

TEST_F(SlipFileTest, ReducedLinesAreSavedInTheirOwnLayoutAndReadBack) {
    const slip::Slip slip = bakerySlip(true);
    const QString target = path(QStringLiteral("パン屋.prf"));
    ASSERT_TRUE(files::writeSlipFile(target, slip).ok);

    const QList<QByteArray> lines = linesOf(readBytes(target));
    // 74 plain lines, then ten reduced marks and one rate line.
    ASSERT_EQ(lines.size(), 85);
    EXPECT_EQ(lines[0], "4.20.0000");
    // Lines 65 to 74: the non-taxable marks; 75 to 84: the reduced marks; 85: the rate.
    const QList<QByteArray> checks = lines.mid(64, 10);
    const QList<QByteArray> reduced = lines.mid(74, 10);
    // The non-taxable deposit is item 6, and the reduced bread is items 1 to 3.
    EXPECT_EQ(checks, (QList<QByteArray>{"0", "0", "0", "0", "0", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(reduced, (QList<QByteArray>{"1", "1", "1", "0", "0", "0", "0", "0", "0", "0"}));
    // The rate line holds "8", although the slip sets no rate here.
    EXPECT_EQ(lines[84], "8");

    // The first 74 lines are those of the plain layout: without its reduced marks the
    // same slip is saved as every earlier build saved it.
    const QString plain = path(QStringLiteral("plain.prf"));
    ASSERT_TRUE(files::writeSlipFile(plain, bakerySlip(false)).ok);
    QList<QByteArray> plainLines = linesOf(readBytes(plain));
    ASSERT_EQ(plainLines.size(), 74);
    EXPECT_EQ(plainLines[0], "4.01.0816");
    QList<QByteArray> reducedHead = lines.mid(0, 74);
    // Only the tag and the path line differ between the two files, because the targets and layouts
    // differ.
    reducedHead[0] = plainLines[0];
    reducedHead[46] = plainLines[46]; // the path line
    EXPECT_EQ(reducedHead, plainLines);
    // slipFileBytes yields the same bytes that writeSlipFile writes for the same path.
    EXPECT_EQ(readBytes(plain), files::slipFileBytes(plain, bakerySlip(false)));

    const files::ReadSlipResult read = files::readSlipFile(target);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.content.tag, "4.20.0000");
    EXPECT_EQ(read.content.reducedRate, "8");
    slip::Slip reopened;
    files::applyToSlip(read.content, reopened);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(reopened.lineTax(n), slip.lineTax(n)) << "line " << n;
    for (int i = 0; i < slip::kSlipFieldCount; ++i)
        EXPECT_EQ(reopened.text(field(i)), slip.text(field(i))) << slip::fieldName(field(i));
    // Reopening and writing again must reproduce the file byte for byte.
    EXPECT_EQ(files::slipFileBytes(target, reopened), readBytes(target));
}

TEST_F(SlipFileTest, ReducedLayoutRejections) {
    QList<QByteArray> valid = linesOf(files::slipFileBytes(QStringLiteral("a.prf"), bakerySlip(true)));
    const auto with = [&valid](int lineNumber, const QByteArray& value) {
        QList<QByteArray> lines = valid;
        lines[lineNumber - 1] = value;
        return crlf(lines);
    };
    // The first 74 lines under the reduced-layout tag: too short for that tag.
    QList<QByteArray> plainLength = valid.mid(0, 74);
    const struct {
        const char* name;
        QByteArray bytes;
        ReadStatus status;
    } cases[] = {
        {"as written", crlf(valid), ReadStatus::Ok},
        {"a rate with decimals", with(85, "6.24"), ReadStatus::Ok},
        {"line 1 both non-taxable and reduced", with(kCheck1Line, "1"), ReadStatus::BodyRejected},
        {"line 6 both non-taxable and reduced", with(80, "1"), ReadStatus::BodyRejected},
        {"a reduced mark of 2", with(75, "2"), ReadStatus::BodyRejected},
        {"an empty rate", with(85, ""), ReadStatus::BodyRejected},
        {"a rate that is a word", with(85, "eight"), ReadStatus::BodyRejected},
        {"a rate with a percent sign", with(85, "8%"), ReadStatus::BodyRejected},
        {"a negative rate", with(85, "-8"), ReadStatus::BodyRejected},
        {"the reduced tag on the plain layout", crlf(plainLength), ReadStatus::BodyRejected},
        {"one line more", crlf(valid) + "\r\n", ReadStatus::BodyRejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // parseSlipFile checks the bytes without a file, with the same statuses as readSlipFile.
        const files::ReadSlipResult read = files::parseSlipFile(c.bytes);
        EXPECT_EQ(read.status, c.status);
    }
}

// A due date adds one line after the reduced-rate layout under a tag of its own; the
// same slip without it is saved byte for byte as before.
TEST_F(SlipFileTest, ADueDateIsSavedInItsOwnLayoutAndOnlyThen) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "with reduced lines" : "without reduced lines");
        slip::Slip slip = bakerySlip(reduced);
        // The bytes without a due date, kept to show that clearing the date restores them exactly.
        const QByteArray without = files::slipFileBytes(QStringLiteral("a.prf"), slip);
        slip.setDueDate(QDate(2026, 12, 31));
        const QString target = path(QStringLiteral("期限.prf"));
        ASSERT_TRUE(files::writeSlipFile(target, slip).ok);
        const QList<QByteArray> lines = linesOf(readBytes(target));
        ASSERT_EQ(lines.size(), 86);
        EXPECT_EQ(lines[0], "4.30.0000");
        EXPECT_EQ(lines[85], "2026-12-31");
        const QList<QByteArray> before = linesOf(files::slipFileBytes(target, bakerySlip(reduced)));
        // Apart from the tag, the lines before the date match the same slip saved without one.
        EXPECT_EQ(lines.mid(1, before.size() - 1), before.mid(1));

        const files::ReadSlipResult read = files::readSlipFile(target);
        ASSERT_EQ(read.status, ReadStatus::Ok);
        slip::Slip reopened;
        files::applyToSlip(read.content, reopened);
        EXPECT_EQ(reopened.dueDate(), QDate(2026, 12, 31));
        EXPECT_EQ(files::slipFileBytes(target, reopened), readBytes(target));

        slip.setDueDate(QDate());
        EXPECT_EQ(files::slipFileBytes(QStringLiteral("a.prf"), slip), without);
        // Opening a file without a due date takes the one the slip had away.
        files::applyToSlip(files::parseSlipFile(without).content, reopened);
        EXPECT_FALSE(reopened.dueDate().isValid());
    }
    QList<QByteArray> valid = linesOf(files::slipFileBytes(QStringLiteral("a.prf"), [] {
        slip::Slip slip = bakerySlip(false);
        slip.setDueDate(QDate(2027, 1, 10));
        return slip;
    }()));
    // Only a real date in the four-digit-year, two-digit month and day, dash-separated form is
    // accepted. Empty text, an impossible day, slashes, unpadded parts and other notations are all
    // rejected by their body.
    for (const QByteArray& bad : {QByteArray(""), QByteArray("2027-02-30"), QByteArray("2027/01/10"),
                                  QByteArray("2027-1-10"), QByteArray("R9.1.10")}) {
        QList<QByteArray> lines = valid;
        lines[85] = bad;
        EXPECT_EQ(files::parseSlipFile(crlf(lines)).status, ReadStatus::BodyRejected) << bad.constData();
    }
    // Dropping the date line leaves 85 lines, too few for the due-date tag.
    EXPECT_EQ(files::parseSlipFile(crlf(valid.mid(0, 85))).status, ReadStatus::BodyRejected);
}
