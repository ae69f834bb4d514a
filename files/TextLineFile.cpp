/*
 * Turns values into single code page 932 lines, joins them with CR LF, and writes the result over
 * a file through QSaveFile.
 */
#include "files/TextLineFile.h"

#include "platform/Cp932Codec.h"
#include "platform/FileSystem.h"

#include <QSaveFile>

namespace files {

QByteArray TextLineFile::lineOf(const QString& value) {
    QString single = value;
    // CR LF is replaced first so that it becomes one blank; the later passes would make two of it.
    single.replace(QLatin1String("\r\n"), QLatin1String(" "));
    single.replace(QLatin1Char('\r'), QLatin1Char(' '));
    single.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return platform::Cp932Codec::encode(single);
}

QByteArray TextLineFile::join(const QList<QByteArray>& lines) {
    qsizetype size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QByteArray& line : lines) {
        bytes.append(line);
        bytes.append("\r\n", 2);
    }
    return bytes;
}

QString TextLineFile::replace(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        // A short write must never be committed: cancelling leaves the earlier file untouched.
        file.cancelWriting();
        return error;
    }
    QString error;
    return platform::commitWhole(file, &error) ? QString() : error;
}

} // namespace files
