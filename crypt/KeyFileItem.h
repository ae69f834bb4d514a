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
    // The item's bytes, or nothing when the device cannot be read.
    static std::optional<QByteArray> firstItem(QIODevice& device);
    // The item decoded from code page 932, or nothing when the file cannot be read.
    static std::optional<QString> passPhrase(const QString& path);
};

} // namespace cipher
