#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>

class QIODevice;

namespace files {

// Reads slip files and their legacy forerunners line by line, on bytes (code
// page 932 never uses CR or LF as a trail byte), so a reader can stop as soon as
// it knows its answer. A line ends at CR, at CR LF, or at the end of the data; a
// lone LF stays in the line; data ending right after a line end has no further
// (empty) line. Nothing past maxBytes of the data is ever read: a longer file is
// no slip file, and whatever the user names must not fill the memory.
class TextLineReader {
public:
    // A slip of 74 lines is a few kilobytes; even every unlimited field filled
    // to what a text box holds stays far below this.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Reads the device from where it stands; it stays the caller's.
    TextLineReader(QIODevice& device, qint64 maxBytes = kMaxBytes);
    // Opens a regular file only, without waiting: a named pipe or a device
    // given as a file must not hang the program.
    static std::optional<TextLineReader> open(const QString& path, QString& error,
                                              qint64 maxBytes = kMaxBytes);

    TextLineReader(TextLineReader&&) noexcept;
    TextLineReader& operator=(TextLineReader&&) noexcept;
    ~TextLineReader();

    // The next line, or nothing when the data has ended, reached the bound or
    // failed to read (stop() tells which). With a maxLength, a longer line comes
    // back as its first maxLength + 1 bytes, enough to tell it from any line of
    // that length, and reading ends there.
    std::optional<QByteArray> next(qsizetype maxLength = -1);

    enum class Stop { None, EndOfData, TooLarge, Failed, LongLine };
    Stop stop() const { return stop_; }
    // The system's reason when reading failed.
    QString error() const { return error_; }
    // Bytes taken from the device so far.
    qint64 bytesRead() const { return bytesRead_; }

private:
    // Refills the buffer when it is used up; false when no byte came.
    bool fill();

    std::unique_ptr<QFile> file_; // when the reader opened the file itself
    QIODevice* device_;
    qint64 maxBytes_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 bytesRead_ = 0;
    Stop stop_ = Stop::None;
    QString error_;
};

} // namespace files
