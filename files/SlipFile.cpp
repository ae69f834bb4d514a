/*
 * Turns a slip into the lines of a slip data file and back, using one table of line slots for
 * writing, reading and applying. Writing takes the shortest prefix of the table that holds the
 * slip and heads it with the matching tag. Reading looks up the tag's line count, demands exactly
 * that many lines and checks each one by its slot. Reading fills only a SlipFileContent; the slip
 * changes only through applyToSlip, which walks the whole table.
 */
#include "files/SlipFile.h"

#include "files/TextLineFile.h"
#include "platform/Cp932Codec.h"

#include <QBuffer>

#include <vector>

namespace files {

using slip::SlipField;

namespace {

// What one line of the current layout carries; older layouts are its prefixes.
struct LineSlot {
    // Which part of the slip a line carries; field matters only for Text, and line only for Check
    // and Reduced.
    enum Kind { Tag, Text, Path, Tax1, Check, Reduced, ReducedRate, DueDate } kind;
    SlipField field = SlipField::年;
    int line = 0; // item line of a Check or Reduced slot
};

// Lines of the layout without reduced-rate marks, and of the one without a due date.
constexpr int kPlainLines = 74;
// With the ten item lines the table counts 64 lines up to 但し, 74 with the check marks, 85 after
// the reduced marks and rate, and 86 with the due date.
constexpr int kReducedLines = 85;

// The order of pushes is the file's line order, and every tag's count is a prefix length of this
// table, so a slot inserted anywhere but at the end would shift the lines of every older layout.
std::vector<LineSlot> makeLayout() {
    std::vector<LineSlot> layout;
    layout.push_back({LineSlot::Tag});
    for (int k = 1; k <= slip::kSlipLineCount; ++k) {
        for (SlipField field : {slip::名称(k), slip::数量(k), slip::単価(k), slip::合計(k)})
            layout.push_back({LineSlot::Text, field});
    }
    for (SlipField field :
         {SlipField::税率, SlipField::小計, SlipField::消費税, SlipField::税込合計金額, SlipField::印紙額})
        layout.push_back({LineSlot::Text, field});
    layout.push_back({LineSlot::Path});
    for (SlipField field :
         {SlipField::年, SlipField::月, SlipField::日, SlipField::書類種別, SlipField::伝票番号,
          SlipField::発行先, SlipField::担当, SlipField::コメント, SlipField::科目, SlipField::発行会社,
          SlipField::住所1, SlipField::住所2, SlipField::備考1, SlipField::備考2, SlipField::敬称})
        layout.push_back({LineSlot::Text, field});
    layout.push_back({LineSlot::Tax1});
    layout.push_back({LineSlot::Text, SlipField::但し});
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        layout.push_back({LineSlot::Check, SlipField::年, n});
    for (int n = 1; n <= slip::kSlipLineCount; ++n)
        layout.push_back({LineSlot::Reduced, SlipField::年, n});
    layout.push_back({LineSlot::ReducedRate});
    layout.push_back({LineSlot::DueDate});
    return layout;
}

const std::vector<LineSlot>& layout() {
    static const std::vector<LineSlot> table = makeLayout();
    return table;
}

struct KnownTag {
    const char* tag;
    int lines;
};

// Each known tag with its exact line count; 4.00.0000 ends at 但し, and the last two are the
// reduced-rate and due-date layouts.
constexpr KnownTag kKnownTags[] = {
    {"3.02.0000", 59},
    {"3.10.0000", 61},
    {"3.20.0000", 62},
    {"3.40.0000", 63},
    {"4.00.0000", 64},
    {"4.01.0816", kPlainLines},
    {"4.20.0000", kReducedLines},
    {"4.30.0000", kReducedLines + 1},
};

// No tag is longer, so a longer first line is refused without reading on.
constexpr qsizetype kLongestTag = 9;

// Zero stands for an unknown tag, which readLines reports as TagRejected.
int linesOfTag(const QByteArray& tag) {
    for (const KnownTag& known : kKnownTags) {
        if (tag == known.tag)
            return known.lines;
    }
    return 0;
}

QByteArray markBytes(bool on) {
    return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

// The mark is read as an integer, so blanks around the digit are allowed; any
// other text than 0 or 1 is a damaged mark and is not taken silently.
bool parseMark(const QByteArray& line, bool& on) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    const auto blank = [&line](qsizetype i) { return line.at(i) == ' ' || line.at(i) == '\t'; };
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    // After trimming, exactly one character must remain: " 1 " passes, while "10" and an empty
    // line fail.
    if (end - begin != 1)
        return false;
    if (line.at(begin) == '1')
        on = true;
    else if (line.at(begin) == '0')
        on = false;
    else
        return false;
    return true;
}

// The reduced rate as the file holds it: a plain decimal number ("8", "6.24").
bool isRateText(const QByteArray& line) {
    qsizetype digits = 0;
    qsizetype points = 0;
    // Digits with at most one point after at least one digit: "6.24" passes, while ".5", "8.", ""
    // and any sign or blank fail.
    for (const char c : line) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && digits > 0 && points == 0)
            ++points;
        else
            return false;
    }
    return digits > 0 && !line.endsWith('.');
}

} // namespace

QByteArray slipFileBytes(const QString& path, const slip::Slip& slip) {
    // A slip keeps the oldest layout that holds it, so earlier builds read what they can.
    const bool due = slip.dueDate().isValid();
    const bool reduced = slip.hasReducedLine();
    // A due date takes the whole table even when no line is reduced, since its line follows the
    // reduced marks; with no due date but one reduced line the slip gets 85 lines under 4.20.0000.
    const size_t count = due ? layout().size() : reduced ? kReducedLines : kPlainLines;
    const QString& tag = due ? kDueDateFileTag : reduced ? kReducedRateFileTag : kSlipFileTag;
    QList<QByteArray> lines;
    lines.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i) {
        const LineSlot& slot = layout()[i];
        switch (slot.kind) {
        case LineSlot::Tag:
            lines.append(tag.toLatin1());
            break;
        case LineSlot::Text:
            lines.append(TextLineFile::lineOf(slip.text(slot.field)));
            break;
        case LineSlot::Path:
            lines.append(TextLineFile::lineOf(path));
            break;
        case LineSlot::Tax1:
            lines.append(markBytes(slip.tax1()));
            break;
        case LineSlot::Check:
            lines.append(markBytes(slip.check(slot.line)));
            break;
        case LineSlot::Reduced:
            lines.append(markBytes(slip.reduced(slot.line)));
            break;
        case LineSlot::ReducedRate:
            lines.append(TextLineFile::lineOf(slip.reducedRate()));
            break;
        case LineSlot::DueDate:
            lines.append(slip.dueDate().toString(Qt::ISODate).toLatin1());
            break;
        }
    }
    return TextLineFile::join(lines);
}

WriteSlipResult writeSlipFile(const QString& path, const slip::Slip& slip) {
    WriteSlipResult result;
    result.error = TextLineFile::replace(path, slipFileBytes(path, slip));
    result.ok = result.error.isEmpty();
    return result;
}

namespace {

// Reads only as far as the answer needs: the first line when it is no tag, the
// tag's number of lines and one more otherwise.
ReadSlipResult readLines(TextLineReader& reader) {
    ReadSlipResult result;
    const auto unreadable = [&reader] {
        ReadSlipResult failed;
        failed.status = ReadStatus::Unreadable;
        failed.error = reader.error();
        return failed;
    };
    std::optional<QByteArray> tag = reader.next(kLongestTag);
    if (!tag)
        return reader.stop() == TextLineReader::Stop::Failed ? unreadable() : result;
    const int count = linesOfTag(*tag);
    if (count == 0)
        return result;
    QList<QByteArray> lines{std::move(*tag)};
    // Reading up to one line past the count tells an exact file from one with extra lines: a
    // 4.01.0816 file of 75 lines stops at 75 and fails the size test below.
    while (lines.size() <= count) {
        std::optional<QByteArray> line = reader.next();
        if (!line)
            break;
        lines.append(std::move(*line));
    }
    if (reader.stop() == TextLineReader::Stop::Failed)
        return unreadable();
    if (lines.size() < 2 && reader.stop() != TextLineReader::Stop::TooLarge)
        return result; // TagRejected: nothing after the tag line
    // TooLarge means more bytes than maxBytes, so the file is refused even when the lines read so
    // far match the count.
    if (lines.size() != count || reader.stop() == TextLineReader::Stop::TooLarge) {
        result.status = ReadStatus::BodyRejected;
        return result;
    }

    // Drops the fields already parsed, so only an Ok result carries content.
    const auto refused = [&result] {
        result.status = ReadStatus::BodyRejected;
        result.content = SlipFileContent();
        return result;
    };
    SlipFileContent& content = result.content;
    content.tag = QString::fromLatin1(lines.first());
    // Slot i of the table describes line i, so a shorter layout stops before the later slots and
    // leaves their defaults.
    for (int i = 1; i < count; ++i) {
        const LineSlot& slot = layout()[static_cast<size_t>(i)];
        const QByteArray& line = lines.at(i);
        switch (slot.kind) {
        case LineSlot::Tag:
            break;
        case LineSlot::Path:
            // Path and text lines are decoded from code page 932, while the tag, rate and date are
            // taken as Latin-1.
            content.pathLine = platform::Cp932Codec::decode(line);
            break;
        case LineSlot::Text:
            content.texts[static_cast<size_t>(slot.field)] = platform::Cp932Codec::decode(line);
            break;
        case LineSlot::Tax1:
        case LineSlot::Check:
        case LineSlot::Reduced: {
            // n is used only for Check and Reduced; for Tax1 the conditional picks tax1 and never
            // evaluates the array branches.
            const auto n = static_cast<size_t>(slot.line - 1);
            bool& mark = slot.kind == LineSlot::Tax1    ? content.tax1
                         : slot.kind == LineSlot::Check ? content.checks[n]
                                                        : content.reduced[n];
            // parseMark writes straight into the content's mark; every Check line comes before the
            // Reduced lines, so checks[n] is final when its Reduced mark is tested below.
            if (!parseMark(line, mark))
                return refused();
            // A line is taxed one way: both marks on is no slip this program wrote.
            if (slot.kind == LineSlot::Reduced && mark && content.checks[n])
                return refused();
            break;
        }
        case LineSlot::ReducedRate:
            if (!isRateText(line))
                return refused();
            content.reducedRate = QString::fromLatin1(line);
            break;
        case LineSlot::DueDate:
            // Written as "2026-12-31" and nothing else.
            content.dueDate = line.size() == 10 && line.at(4) == '-' && line.at(7) == '-'
                                  ? QDate::fromString(QString::fromLatin1(line), QStringLiteral("yyyy-MM-dd"))
                                  : QDate();
            // For example, "2026-02-30" passes the shape test, but fromString gives an invalid
            // date, so the file is refused.
            if (!content.dueDate.isValid())
                return refused();
            break;
        }
    }
    result.status = ReadStatus::Ok;
    return result;
}

} // namespace

ReadSlipResult readSlipData(QIODevice& data, qint64 maxBytes) {
    TextLineReader reader(data, maxBytes);
    return readLines(reader);
}

ReadSlipResult parseSlipFile(const QByteArray& bytes, qint64 maxBytes) {
    // QBuffer needs a non-const array, hence the copy of the caller's bytes.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return readSlipData(buffer, maxBytes);
}

void applyToSlip(const SlipFileContent& content, slip::Slip& slip) {
    // Walks the full table whatever the file's tag, so an older file still sets every later field
    // to the content's defaults instead of leaving the slip's former values.
    for (const LineSlot& slot : layout()) {
        switch (slot.kind) {
        case LineSlot::Tag:
        case LineSlot::Path:
            break;
        case LineSlot::Text:
            slip.setText(slot.field, content.text(slot.field));
            break;
        case LineSlot::Tax1:
            slip.setTax1(content.tax1);
            break;
        case LineSlot::Check:
            slip.setCheck(slot.line, content.check(slot.line));
            break;
        case LineSlot::Reduced:
            // The content has no accessor for reduced marks, so the array is indexed with the
            // 1-based line turned 0-based.
            slip.setReduced(slot.line, content.reduced[static_cast<size_t>(slot.line - 1)]);
            break;
        case LineSlot::ReducedRate:
            slip.setReducedRate(content.reducedRate);
            break;
        case LineSlot::DueDate:
            slip.setDueDate(content.dueDate);
            break;
        }
    }
}

ReadSlipResult readSlipFile(const QString& path, qint64 maxBytes) {
    QString error;
    std::optional<TextLineReader> reader = TextLineReader::open(path, error, maxBytes);
    if (!reader) {
        ReadSlipResult result;
        result.status = ReadStatus::Unreadable;
        result.error = error;
        return result;
    }
    return readLines(*reader);
}

} // namespace files
