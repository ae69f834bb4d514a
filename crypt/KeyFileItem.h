#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace cipher {

// The pass phrase a key file stands for: its first item read as delimited text.
// Blanks before the item are skipped; an item that opens with a double quote runs
// to the next double quote; any other item ends at a comma, CR, LF or the end of
// the data, without its trailing blanks. A file that opens with a comma or a line
// break, or is empty, gives the empty pass phrase. Only the item is read.
class KeyFileItem {
public:
    // Generated key files have items of a few hundred bytes; a file the user names
    // by mistake (a disk image, a video) must not fill the memory.
    static constexpr qsizetype kMaxItemBytes = 1024 * 1024;

    // The item's bytes, or nothing when the device cannot be read or the item
    // runs past maxItemBytes.
    static std::optional<QByteArray> firstItem(QIODevice& device, qsizetype maxItemBytes = kMaxItemBytes);
    // The item's bytes as they stand in the file, or nothing when the path is no
    // regular file (a named pipe would hang the open) or cannot be read.
    static std::optional<QByteArray> itemBytes(const QString& path);
    // The item decoded from code page 932, or nothing as for itemBytes.
    static std::optional<QString> passPhrase(const QString& path);
};

} // namespace cipher
