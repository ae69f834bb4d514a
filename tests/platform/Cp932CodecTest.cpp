#include "platform/Cp932Codec.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using platform::Cp932Codec;

TEST(Cp932Codec, EncodesWithTheWindowsMapping) {
    struct Case {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("abc 123"), "abc 123"},
        {QStringLiteral("ｶﾅ"), "\xB6\xC5"},
        {QStringLiteral("請求書"), "\x90\xbf\x8b\x81\x8f\x91"},
        {QStringLiteral("～"), "\x81\x60"}, // FULLWIDTH TILDE
        {QStringLiteral("－"), "\x81\x7C"}, // FULLWIDTH HYPHEN-MINUS
        {QStringLiteral("①"), "\x87\x40"},  // NEC special
        {QStringLiteral("髙"), "\xFB\xFC"}, // IBM extension
        {QStringLiteral("a😀b"), "a?b"},     // outside the code page, a surrogate pair
        {QStringLiteral("é"), "?"},
        // Single bytes of the Windows table that the system's lacks.
        {QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3"), "\x80\xA0\xFD\xFE\xFF"},
        {QStringLiteral("a\uF8F3\u00F7\u0080"),
         "a\xFF\x81\x80\x80"}, // 0x80 as a trail byte is no single byte
        {QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp932Codec::encode(c.text), c.bytes) << c.text.toStdString();
        if (!c.bytes.contains('?'))
            EXPECT_EQ(Cp932Codec::decode(c.bytes), c.text);
    }
}

TEST(Cp932Codec, DecodingNeverFails) {
    // A lone lead byte at the end, and a byte that starts nothing.
    EXPECT_EQ(Cp932Codec::decode(QByteArray("a\x81", 2)), QStringLiteral("a\uFFFD"));
    EXPECT_EQ(Cp932Codec::decode(QByteArray("\x81\x7F\xA0z", 4)), QStringLiteral("\uFFFD\x7F\uF8F0z"));
    EXPECT_EQ(Cp932Codec::decode(QByteArray("\xFF\xFF\x41", 3)), QStringLiteral("\uF8F3\uF8F3A"));
}

TEST(Cp932Codec, CountsFullWidthAsTwo) {
    EXPECT_EQ(Cp932Codec::byteLength(QStringLiteral("株式会社ABC")), 11);
    EXPECT_EQ(Cp932Codec::byteLength(QStringLiteral("ｱｲｳ")), 3);
    EXPECT_EQ(Cp932Codec::byteLength(QStringLiteral("\u0080\uF8F0\uF8F1\uF8F2\uF8F3")), 5);
    EXPECT_TRUE(Cp932Codec::canEncode(QStringLiteral("\uF8F0")));
    EXPECT_TRUE(Cp932Codec::canEncode(QStringLiteral("山田太郎～")));
    EXPECT_FALSE(Cp932Codec::canEncode(QStringLiteral("😀")));
    EXPECT_FALSE(Cp932Codec::canEncode(QStringLiteral("Ω€")));
}
