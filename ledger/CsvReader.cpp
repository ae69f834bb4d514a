/*
 * Decodes a CSV file, then walks its characters once as a small state machine that collects cells
 * into rows, each numbered by the row a spreadsheet shows it on. CsvColumns looks cells up by
 * header name.
 */
#include "ledger/CsvReader.h"

#include "platform/Cp932Codec.h"

#include <QStringDecoder>

#include <algorithm>

namespace ledger {

QString CsvReader::decode(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    // Stateless strict UTF-8 flags any invalid byte, and only then is the text read as code page
    // 932; plain ASCII reads the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return platform::Cp932Codec::decode(bytes);
}

platform::Result<std::vector<CsvRow>> CsvReader::read(const QByteArray& bytes) {
    const QString text = decode(bytes);
    std::vector<CsvRow> rows;
    CsvRow current{1, {}};
    QString cell;
    bool quoted = false;
    bool cellWasQuoted = false;
    int row = 1;
    const auto endCell = [&] {
        // Quoted cells keep their spaces; others lose leading and trailing blanks.
        current.cells << (cellWasQuoted ? cell : cell.trimmed());
        cell.clear();
        cellWasQuoted = false;
    };
    const auto endRow = [&] {
        endCell();
        const bool blank = std::all_of(current.cells.cbegin(), current.cells.cend(),
                                       [](const QString& c) { return c.trimmed().isEmpty(); });
        if (!blank)
            rows.push_back(current);
        // The number goes up for skipped blank rows too, so later rows keep the spreadsheet's
        // numbering; a line break inside quotes never ends a record.
        current = CsvRow{++row, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.trimmed().isEmpty()) {
            cell.clear();
            quoted = true;
            cellWasQuoted = true;
        } else if (c == u',') {
            endCell();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            cell += c;
        }
    }
    if (quoted)
        return platform::Failure{
            QStringLiteral("%1 行目の「\"」で始まる欄が閉じられないままファイルが終わっています。")
                .arg(current.row)};
    // Text without a final line break still ends its row; after a final break nothing is pending,
    // so no extra row is made.
    if (!cell.isEmpty() || !current.cells.isEmpty())
        endRow();
    return rows;
}

CsvColumns::CsvColumns(const QStringList& header) {
    for (const QString& name : header)
        header_ << name.trimmed();
}

QString CsvColumns::cell(const CsvRow& row, const QString& name) const {
    const int column = indexOf(name);
    return column >= 0 && column < row.cells.size() ? row.cells.at(column).trimmed() : QString();
}

} // namespace ledger
