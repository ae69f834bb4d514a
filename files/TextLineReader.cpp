/*
 * Splits bytes into CR-ended lines while bounding how much is read. open takes a regular file
 * without blocking and wraps it in an owned QFile. fill reads at most one chunk per call and never
 * past maxBytes. next joins lines across chunks and leaves in stop_ why the data ended.
 */
#include "files/TextLineReader.h"

#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Big enough for any slip in one read, small enough that refusing a large file
// costs next to nothing.
constexpr qint64 kChunk = 64 * 1024;

} // namespace

TextLineReader::TextLineReader(QIODevice& device, qint64 maxBytes) : device_(&device), maxBytes_(maxBytes) {}

TextLineReader::TextLineReader(TextLineReader&&) noexcept = default;
TextLineReader& TextLineReader::operator=(TextLineReader&&) noexcept = default;
TextLineReader::~TextLineReader() = default;

std::optional<TextLineReader> TextLineReader::open(const QString& path, QString& error, qint64 maxBytes) {
    // O_NONBLOCK keeps open from waiting on a named pipe with no writer; fstat then turns away
    // anything that is not a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                                        : QStringLiteral("通常のファイルではありません");
        ::close(fd);
        return std::nullopt;
    }
    auto file = std::make_unique<QFile>();
    // Unbuffered keeps QFile from reading ahead of the chunk asked for; AutoCloseHandle makes the
    // QFile close the descriptor when it is destroyed.
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        error = file->errorString();
        ::close(fd);
        return std::nullopt;
    }
    // device_ points at the QFile itself, which keeps its address when file_ takes the pointer, so
    // the reader stays valid when moved out.
    TextLineReader reader(*file, maxBytes);
    reader.file_ = std::move(file);
    return reader;
}

bool TextLineReader::fill() {
    if (pos_ < buffer_.size())
        return true;
    buffer_.clear();
    pos_ = 0;
    if (stop_ != Stop::None)
        return false;
    const qint64 room = maxBytes_ - bytesRead_;
    if (room <= 0) {
        // At the bound, atEnd tells a file of exactly maxBytes (EndOfData) from a longer one
        // (TooLarge).
        stop_ = device_->atEnd() ? Stop::EndOfData : Stop::TooLarge;
        return false;
    }
    buffer_.resize(static_cast<qsizetype>(std::min(kChunk, room)));
    const qint64 got = device_->read(buffer_.data(), buffer_.size());
    if (got <= 0) {
        buffer_.clear();
        stop_ = got == 0 ? Stop::EndOfData : Stop::Failed;
        if (got < 0)
            error_ = device_->errorString();
        return false;
    }
    buffer_.resize(static_cast<qsizetype>(got));
    bytesRead_ += got;
    return true;
}

std::optional<QByteArray> TextLineReader::next(qsizetype maxLength) {
    // No byte at all means the data ended right after a line end, so no empty last line is made.
    if (!fill())
        return std::nullopt;
    QByteArray line;
    while (fill()) {
        const qsizetype cr = buffer_.indexOf('\r', pos_);
        const qsizetype end = cr < 0 ? buffer_.size() : cr;
        if (maxLength >= 0 && line.size() + (end - pos_) > maxLength) {
            // Keeps exactly maxLength + 1 bytes: with maxLength 10 and a 15-byte line, 11 come
            // back and the rest of the buffer is dropped.
            line.append(buffer_.constData() + pos_, maxLength + 1 - line.size());
            stop_ = Stop::LongLine;
            buffer_.clear();
            pos_ = 0;
            return line;
        }
        line.append(buffer_.constData() + pos_, end - pos_);
        pos_ = end;
        if (cr >= 0) {
            ++pos_;
            // The LF of a CR LF may come with the next read.
            if (fill() && buffer_.at(pos_) == '\n')
                ++pos_;
            return line;
        }
    }
    // A last line without a line end, unless the data stopped short of its end.
    if (stop_ == Stop::EndOfData)
        return line;
    return std::nullopt;
}

} // namespace files
