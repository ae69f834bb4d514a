#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace files {

// Writing the line framing shared by slip data files and their legacy
// forerunners; TextLineReader reads it.
class TextLineFile {
public:
    // One value as the bytes of one line: code page 932, each line break inside
    // it (CR LF counted as one) made a blank so that later lines keep their places.
    static QByteArray lineOf(const QString& value);
    // Every line followed by CR LF, the last one too.
    static QByteArray join(const QList<QByteArray>& lines);

    // Replaces the whole file in one step, so a failed write keeps the earlier
    // content. Returns the reason of a failure, or an empty text.
    static QString replace(const QString& path, const QByteArray& bytes);
};

} // namespace files
