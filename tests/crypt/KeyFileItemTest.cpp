/*
 * Tests KeyFileItem: firstItem on in-memory buffers and passPhrase on real files. A table covers
 * the delimiters, surrounding spaces, quoting, empty input and bytes taken as they are. Two tests
 * check how far the reader goes: past one block for a long item, but no further than about a block
 * past a bound. passPhrase returns the decoded item, or nullopt for a missing file, a folder or a
 * named pipe.
 */
#include "crypt/KeyFileItem.h"

#include "tests/crypt/CryptTestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using cipher::KeyFileItem;
using namespace crypttest;

namespace {

TEST(KeyFileItemTest, FirstItemOfDelimitedText) {
    // Comma, CRLF, LF and CR each end an item. Outer spaces are trimmed but inner ones and tabs
    // are kept. Quotes keep delimiters inside, a quote that is never closed runs to the end, and a
    // quote mid-item is kept as it is.
    const struct {
        QByteArray file;
        QByteArray item;
    } cases[] = {
        {"abc,def", "abc"},
        {"abc\r\ndef", "abc"},
        {"abc\ndef", "abc"},
        {"abc\rdef", "abc"},
        {"abc", "abc"},
        {"   abc,x", "abc"},
        {"abc   ,x", "abc"},
        {"abc   ", "abc"},
        {"a b\tc,x", "a b\tc"},
        {"\"a,b\r\nc\",x", "a,b\r\nc"},
        {"  \"  quoted  \"rest", "  quoted  "},
        {"\"never closed", "never closed"},
        {"a\"b\",c", "a\"b\""},
        {",abc", ""},
        {"\r\nabc", ""},
        {"\nabc", ""},
        {"   \r\nabc", ""},
        {"\"\",abc", ""},
        {"", ""},
        {"     ", ""},
        {QByteArray("a\0b,c", 5), QByteArray("a\0b", 3)},
        // Code page 932: the delimiters never occur as a trail byte.
        {"\x88\xc3\x8d\x86,x", "\x88\xc3\x8d\x86"},
    };
    // Each case gets a new buffer opened read-only, so reading starts at byte 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QBuffer buffer;
        buffer.setData(c.file);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(KeyFileItem::firstItem(buffer), std::optional<QByteArray>(c.item));
    }
}

// The item can lie beyond the first block the reader takes.
TEST(KeyFileItemTest, LongItemsAndWhatFollowsThem) {
    const QByteArray item(10000, 'k');
    QBuffer buffer;
    buffer.setData(QByteArray(5000, ' ') + item + ",rest" + QByteArray(100000, 'r'));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(KeyFileItem::firstItem(buffer), item);
    // The reader may go at most 8192 bytes past the item's end.
    EXPECT_LT(buffer.pos(), 5000 + 10000 + 8192) << "the rest of the file is not read";
}

// A file named by mistake is refused once its item passes the bound, unread beyond it.
TEST(KeyFileItemTest, AnItemPastTheBoundIsRefused) {
    // 8000 is exactly the bound and is accepted; 8001 and 100000 are refused, and the 100000 case
    // has no delimiter at all.
    for (const qsizetype length : {qsizetype(8000), qsizetype(8001), qsizetype(100000)}) {
        QBuffer buffer;
        buffer.setData(QByteArray(length, 'k') + (length == 100000 ? QByteArray() : QByteArray(",")));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        const auto item = KeyFileItem::firstItem(buffer, 8000);
        EXPECT_EQ(item.has_value(), length <= 8000) << length;
        EXPECT_LT(buffer.pos(), 8000 + 8192) << length;
    }
}

TEST(KeyFileItemTest, PassPhraseIsTheDecodedItem) {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pkf"));
    // A trailing space before the comma is trimmed before the bytes are decoded from code page
    // 932.
    writeBytes(key, "\x88\xc3\x8d\x86\x83L\x81[ ,second");
    EXPECT_EQ(KeyFileItem::passPhrase(key), QStringLiteral("暗号キー"));
    EXPECT_EQ(KeyFileItem::passPhrase(dir.filePath(QStringLiteral("missing.pkf"))), std::nullopt);
    EXPECT_EQ(KeyFileItem::passPhrase(dir.path()), std::nullopt);
    const QString pipe = dir.filePath(QStringLiteral("pipe.pkf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(KeyFileItem::passPhrase(pipe), std::nullopt) << "a named pipe is refused, not waited on";
}

} // namespace
