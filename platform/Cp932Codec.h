#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// The Japanese Windows code page 932, the encoding of slip files, key files and
// pass phrases; like Windows it maps the single bytes 0x80, 0xA0 and 0xFD to 0xFF
// (to U+0080 and U+F8F0 to U+F8F3) both ways.
class Cp932Codec {
public:
    // Characters code page 932 cannot hold become "?".
    static QByteArray encode(const QString& text);
    // Never fails: a byte that starts no valid character becomes U+FFFD.
    static QString decode(const QByteArray& bytes);
    // The bytes, or nothing when some character has no code in the code page.
    static std::optional<QByteArray> encodeExact(const QString& text);
    static bool canEncode(const QString& text) { return encodeExact(text).has_value(); }
    // The first character (a surrogate pair stays whole) that has no code in the
    // code page; empty when every one has.
    static QString firstUnencodable(const QString& text);
    // Half-width characters count 1, full-width 2; unencodable ones count as "?".
    static qsizetype byteLength(const QString& text) { return encode(text).size(); }
    // How many leading characters of the text fit into maxBytes bytes, counted as
    // byteLength counts them; a double-byte character is never cut in half.
    static qsizetype charactersWithin(const QString& text, qsizetype maxBytes);
};

} // namespace platform
