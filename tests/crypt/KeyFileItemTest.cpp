#include "crypt/KeyFileItem.h"

#include "tests/crypt/CryptTestSupport.h"

#include <QBuffer>
#include <gtest/gtest.h>

using cipher::KeyFileItem;
using namespace crypttest;

namespace {

TEST(KeyFileItemTest, FirstItemOfDelimitedText) {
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
    EXPECT_LT(buffer.pos(), 5000 + 10000 + 8192) << "the rest of the file is not read";
}

TEST(KeyFileItemTest, PassPhraseIsTheDecodedItem) {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pkf"));
    writeBytes(key, "\x88\xc3\x8d\x86\x83L\x81[ ,second");
    EXPECT_EQ(KeyFileItem::passPhrase(key), QStringLiteral("暗号キー"));
    EXPECT_EQ(KeyFileItem::passPhrase(dir.filePath(QStringLiteral("missing.pkf"))), std::nullopt);
    EXPECT_EQ(KeyFileItem::passPhrase(dir.path()), std::nullopt);
}

} // namespace
