#pragma once

#include "files/TextLineReader.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {
class Prompter;
}

namespace files {

// The two earliest generations of slip files, told apart only by their number of lines.
enum class LegacyGeneration {
    Ver1_2,    // 54 lines
    Ver3_0_3_1 // 55 lines, with 科目
};

// Rewrites an untagged legacy slip file in place into the oldest tagged layout,
// with the tax rate turned from a fraction into percent.
class LegacyConverter {
public:
    explicit LegacyConverter(platform::Prompter& prompter);

    // Converts the file at the path as typed and tells the user how it went.
    // The file is only replaced once all of it has been read and counted, and
    // then in one step. True when it was converted.
    bool convert(std::optional<LegacyGeneration> generation, const QString& path,
                 qint64 maxBytes = TextLineReader::kMaxBytes);

    enum class Outcome { Converted, AlreadyConverted, InvalidSource, Unreadable };
    struct Conversion {
        Outcome outcome = Outcome::InvalidSource;
        QByteArray bytes; // the new content when Converted
        QString error;    // the system's reason when Unreadable
    };
    // The read-and-count step and the new content; it reads no further than
    // the generation's number of lines and one more, and never beyond maxBytes.
    static Conversion convertFrom(TextLineReader& source, LegacyGeneration generation, const QString& path);
    // The same without the file system.
    static Conversion convertBytes(const QByteArray& source, LegacyGeneration generation, const QString& path,
                                   qint64 maxBytes = TextLineReader::kMaxBytes);

    static int lineCount(LegacyGeneration generation);
    // A number as the old files print it: a blank or a minus sign, plain decimals
    // of at most 15 significant digits without a leading zero, a trailing blank.
    static QString printForm(double value);

private:
    platform::Prompter& prompter_;
};

} // namespace files
