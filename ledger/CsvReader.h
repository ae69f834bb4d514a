#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace ledger {

// One record of a CSV file and the row a spreadsheet shows it on (the header is row 1).
struct CsvRow {
    int row = 0;
    QStringList cells;
};

// A CSV file as offices write it: UTF-8 with or without a byte-order mark, or code page
// 932 (what spreadsheet programs in Japanese save as "CSV"); fields separated by commas,
// quoted with '"' where they hold commas, quotes or line breaks. Rows with nothing in
// them are left out.
class CsvReader {
public:
    static platform::Result<std::vector<CsvRow>> read(const QByteArray& bytes);
    // The file's text, whichever of the encodings above it is in.
    static QString decode(const QByteArray& bytes);
};

// The columns a header row names, found by their names.
class CsvColumns {
public:
    explicit CsvColumns(const QStringList& header);
    // The column's index, or -1 when the header lacks it.
    int indexOf(const QString& name) const { return header_.indexOf(name); }
    // The cell of a named column, trimmed; empty when the row or header lacks it.
    QString cell(const CsvRow& row, const QString& name) const;

private:
    QStringList header_;
};

} // namespace ledger
