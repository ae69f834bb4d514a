#pragma once

#include "files/TextLineReader.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace files {

// The tag every slip without a reduced-rate line is written with; older tags are still read.
inline const QString kSlipFileTag = QStringLiteral("4.01.0816");
// The tag of a slip with reduced-rate lines: the layout above, then the ten reduced-rate
// marks and the reduced rate. Builds that know only the layout above refuse the file
// whole instead of computing its reduced lines at the standard rate.
inline const QString kReducedRateFileTag = QStringLiteral("4.20.0000");
// The tag of a slip with a due date: the reduced-rate layout, then the due date
// ("2026-12-31"). Only a slip with a due date is written so, and builds that do not know
// the date refuse the file instead of dropping it.
inline const QString kDueDateFileTag = QStringLiteral("4.30.0000");
// The file dialogs' filter for slip data files.
inline const QString kSlipFileFilter = QStringLiteral("伝票ファイル（*.prf)|*.prf");

// Everything a slip data file gives the slip: the layout's tag, every text field
// and the marks, with the defaults for fields an older layout lacks.
struct SlipFileContent {
    QString tag;
    // The path the file was written under; Open takes nothing from it.
    QString pathLine;
    std::array<QString, slip::kSlipFieldCount> texts;
    bool tax1 = false;
    std::array<bool, slip::kSlipLineCount> checks{};
    std::array<bool, slip::kSlipLineCount> reduced{};
    // The rate the reduced lines were computed at; the rate in force for layouts without it.
    QString reducedRate = QString::number(slip::kReducedRate);
    // Invalid for layouts without it.
    QDate dueDate;

    const QString& text(slip::SlipField field) const { return texts[static_cast<size_t>(field)]; }
    // Non-taxable mark of item line n (1 to 10).
    bool check(int n) const { return checks.at(static_cast<size_t>(n - 1)); }
};

enum class ReadStatus {
    Ok,
    // No line at all, only the tag line, or a first line that is no known tag.
    TagRejected,
    // A known tag, but not exactly its number of lines, a mark that is not 0 or
    // 1, a line marked both non-taxable and reduced, a reduced rate that is no
    // number, a due date that is no date, or more data than any slip file holds.
    BodyRejected,
    // The file is there but could not be read.
    Unreadable,
};

struct ReadSlipResult {
    ReadStatus status = ReadStatus::TagRejected;
    SlipFileContent content; // only with Ok
    QString error;           // the system's reason with Unreadable
};

struct WriteSlipResult {
    bool ok = false;
    QString error; // the system's reason when not ok
};

// Writes the slip in the oldest layout that holds it (the due-date layout when it has a
// due date, else the reduced-rate layout when a line is marked reduced), with the path
// itself as its path line.
// The earlier file stays as it was when the write fails.
WriteSlipResult writeSlipFile(const QString& path, const slip::Slip& slip);
// Reads a file of any known layout, no further than its answer needs and never
// beyond maxBytes. Never writes into a slip.
ReadSlipResult readSlipFile(const QString& path, qint64 maxBytes = TextLineReader::kMaxBytes);
// Puts the content into the slip field by field in the order of the file's lines,
// so a tax1 that differs computes over what is in by then.
void applyToSlip(const SlipFileContent& content, slip::Slip& slip);

// The same two without the file system.
QByteArray slipFileBytes(const QString& path, const slip::Slip& slip);
ReadSlipResult parseSlipFile(const QByteArray& bytes, qint64 maxBytes = TextLineReader::kMaxBytes);
// The reading of readSlipFile over any data from where it stands.
ReadSlipResult readSlipData(QIODevice& data, qint64 maxBytes = TextLineReader::kMaxBytes);

} // namespace files
