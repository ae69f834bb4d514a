#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace files {

// The line framing shared by slip data files and their legacy forerunners, on
// bytes: code page 932 never uses CR or LF as a trail byte, so lines can be cut
// before decoding.
class TextLineFile {
public:
    // A line ends at CR, at CR LF, or at the end of the data; a lone LF stays in
    // the line. Data ending right after a line end has no further (empty) line.
    static QList<QByteArray> split(const QByteArray& bytes);
    // One value as the bytes of one line: code page 932, each line break inside
    // it (CR LF counted as one) made a blank so that later lines keep their places.
    static QByteArray lineOf(const QString& value);
    // Every line followed by CR LF, the last one too.
    static QByteArray join(const QList<QByteArray>& lines);

    struct ReadResult {
        bool ok = false;
        QByteArray bytes;
        QString error; // the system's reason when not ok
    };
    static ReadResult read(const QString& path);

    // Replaces the whole file in one step, so a failed write keeps the earlier
    // content. Returns the reason of a failure, or an empty text.
    static QString replace(const QString& path, const QByteArray& bytes);
};

} // namespace files
