// Slip files and legacy sources are read only as far as their answer needs and
// never beyond the size bound, whatever the user names.
#include "files/LegacyConverter.h"
#include "files/SlipFile.h"
#include "files/TextLineReader.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <QIODevice>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using files::LegacyConverter;
using files::LegacyGeneration;
using files::ReadStatus;
using files::TextLineReader;
using namespace filestest;

namespace {

constexpr qint64 kBound = 4096; // small, made for these tests
constexpr qint64 kGigabyte = qint64{1} << 30;

// Data that is a head followed by a tail made on demand, as long as asked and
// never held: what the reader pulls is all it can keep.
class MadeData : public QIODevice {
public:
    MadeData(QByteArray head, std::function<char(qint64)> tail, qint64 size)
        : head_(std::move(head)), tail_(std::move(tail)), size_(size) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered); // as the reader opens files
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }
    qint64 pulled() const { return pulled_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, size_ - pulled_);
        for (qint64 i = 0; i < count; ++i, ++pulled_)
            data[i] = pulled_ < head_.size() ? head_.at(pulled_) : tail_(pulled_ - head_.size());
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_;
    std::function<char(qint64)> tail_;
    qint64 size_;
    qint64 pulled_ = 0;
};

// A current-layout file whose comment line is padded to make it `size` bytes.
QByteArray slipOfSize(qint64 size) {
    QList<QByteArray> lines{"4.01.0816"};
    for (int i = 2; i <= 74; ++i)
        lines << (i == 63 || i >= 65 ? "0" : "v");
    const qsizetype padding = size - crlf(lines).size();
    lines[55 - 1] += QByteArray(padding, 'c');
    return crlf(lines);
}

QByteArray legacySource(int count) {
    QList<QByteArray> lines;
    for (int k = 1; k <= count; ++k)
        lines << (k == 41 ? "0.05" : "L");
    return crlf(lines);
}

} // namespace

// Each case ends with the status of a file read whole, having pulled no more
// than one read's worth where the first lines decide, and never beyond the bound.
TEST(BoundedReading, SlipFilesStopAsSoonAsTheAnswerIsKnown) {
    const auto constant = [](char c) { return [c](qint64) { return c; }; };
    const auto repeating = [](QByteArray unit) {
        return [unit](qint64 i) { return unit.at(static_cast<qsizetype>(i % unit.size())); };
    };
    constexpr qint64 kLargeBound = 256 * 1024 * 1024;
    constexpr qint64 kOneRead = 64 * 1024;
    const struct {
        const char* name;
        QByteArray head;
        std::function<char(qint64)> tail;
        qint64 size;
        qint64 bound;
        ReadStatus status;
        qint64 mostPulled;
    } cases[] = {
        {"slip just under the bound", slipOfSize(kBound - 1), constant(0), kBound - 1, kBound, ReadStatus::Ok,
         kBound},
        {"slip at the bound", slipOfSize(kBound), constant(0), kBound, kBound, ReadStatus::Ok, kBound},
        {"slip just over the bound", slipOfSize(kBound + 1), constant(0), kBound + 1, kBound,
         ReadStatus::BodyRejected, kBound},
        {"no known tag, then a long tail", "hello\r\n", repeating("line\r\n"), kGigabyte, kLargeBound,
         ReadStatus::TagRejected, kOneRead},
        {"a first line with no end", "", constant('x'), kGigabyte, kLargeBound, ReadStatus::TagRejected,
         kOneRead},
        {"a known tag, then many lines", "4.01.0816\r\n", repeating("a\r\n"), kGigabyte, kLargeBound,
         ReadStatus::BodyRejected, kOneRead},
        {"a known tag, then one endless line", "4.01.0816\r\n", constant('x'), kGigabyte, kBound,
         ReadStatus::BodyRejected, kBound},
        {"an older tag, then lone LFs without end", "3.02.0000\r\n", constant('\n'), kGigabyte, kBound,
         ReadStatus::BodyRejected, kBound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MadeData data(c.head, c.tail, c.size);
        const files::ReadSlipResult read = files::readSlipData(data, c.bound);
        EXPECT_EQ(read.status, c.status);
        EXPECT_LE(data.pulled(), c.mostPulled);
        if (c.status == ReadStatus::Ok)
            EXPECT_EQ(read.content.texts, files::parseSlipFile(c.head).content.texts);
    }
}

TEST(BoundedReading, LegacySourcesStopAsSoonAsTheAnswerIsKnown) {
    const auto lines = [](qint64 i) { return "L\r\n"[i % 3]; };
    const auto endless = [](qint64) { return 'x'; };
    const struct {
        const char* name;
        QByteArray head;
        std::function<char(qint64)> tail;
        qint64 size;
        LegacyConverter::Outcome outcome;
    } cases[] = {
        {"a whole source under the bound", legacySource(54), lines, legacySource(54).size(),
         LegacyConverter::Outcome::Converted},
        {"more lines than the generation has", legacySource(54), lines, kGigabyte,
         LegacyConverter::Outcome::InvalidSource},
        {"an endless last line", legacySource(53) + "L", endless, kGigabyte,
         LegacyConverter::Outcome::InvalidSource},
        {"already converted, then a long tail", "3.02.0000\r\nL\r\n", lines, kGigabyte,
         LegacyConverter::Outcome::AlreadyConverted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MadeData data(c.head, c.tail, c.size);
        TextLineReader reader(data, kBound);
        const LegacyConverter::Conversion conversion =
            LegacyConverter::convertFrom(reader, LegacyGeneration::Ver1_2, QStringLiteral("/tmp/a.prf"));
        EXPECT_EQ(conversion.outcome, c.outcome);
        EXPECT_LE(data.pulled(), kBound);
    }
}

// Named pipes and devices are refused at once instead of waiting for a writer
// or reading without end; the open command and the conversion never get that
// far, as such a path is no file to them.
TEST(BoundedReading, WhatIsNoRegularFileIsUnreadable) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.prf"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const files::ReadSlipResult read = files::readSlipFile(path);
        EXPECT_EQ(read.status, ReadStatus::Unreadable);
        EXPECT_FALSE(read.error.isEmpty());
    }

    testsupport::ScriptedPrompter prompter;
    prompter.expectNotice(QStringLiteral("ファイル(") + pipe +
                              QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                          platform::MessageIcon::Error, QStringLiteral("ファイルが見つかりません"));
    LegacyConverter converter(prompter);
    EXPECT_FALSE(converter.convert(LegacyGeneration::Ver1_2, pipe));
}

// A file cut short while it is read ends as a short file does; one that grows
// stops at the bound.
TEST(BoundedReading, AFileThatShrinksOrGrowsWhileRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.prf"));
    QByteArray lines;
    for (int i = 0; i < 100000; ++i)
        lines += "line\r\n";
    writeBytes(path, lines);

    QString error;
    std::optional<TextLineReader> reader = TextLineReader::open(path, error);
    ASSERT_TRUE(reader) << error.toStdString();
    ASSERT_TRUE(reader->next());
    QFile(path).resize(100 * 1024);
    int read = 1;
    while (reader->next())
        ++read;
    EXPECT_EQ(reader->stop(), TextLineReader::Stop::EndOfData);
    EXPECT_LT(read, 100000);

    writeBytes(path, "4.01.0816\r\n");
    reader = TextLineReader::open(path, error, kBound);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->next());
    QFile(path).resize(kGigabyte); // a hole: no line end from here on
    EXPECT_FALSE(reader->next());
    EXPECT_EQ(reader->stop(), TextLineReader::Stop::TooLarge);
    EXPECT_EQ(reader->bytesRead(), kBound);
}

// The file as the user names it, far larger than any slip: refused by what its
// first lines say, as before.
TEST(BoundedReading, AHugeFileGetsTheAnswerOfItsFirstLines) {
    QTemporaryDir dir;
    const struct {
        QByteArray head;
        ReadStatus status;
    } cases[] = {{"4.01.0816\r\n", ReadStatus::BodyRejected}, {"MZ\x90", ReadStatus::TagRejected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head.toStdString());
        const QString path = dir.filePath(QStringLiteral("huge.prf"));
        writeBytes(path, c.head);
        ASSERT_TRUE(QFile(path).resize(kGigabyte));
        EXPECT_EQ(files::readSlipFile(path).status, c.status);
    }
}
