// The help, version and usage error answers every command-line tool shares, and where
// each goes.
#include "platform/ToolOptionParser.h"

#include "platform/StandardStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

using platform::ToolAnswer;
using platform::ToolOptionParser;
using platform::ToolRequest;

namespace {

ToolAnswer parse(const QStringList& arguments, const QString& helpText = QString()) {
    ToolOptionParser tool(QStringLiteral("perido-x"), QStringLiteral("4.20.0000"), helpText);
    tool.parser().addOption(QCommandLineOption(QStringLiteral("force")));
    return tool.parse(QStringList{QStringLiteral("perido-x")} + arguments);
}

QByteArray contentOf(std::FILE* file) {
    std::rewind(file);
    QByteArray bytes;
    char buffer[256];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, static_cast<qsizetype>(n));
    return bytes;
}

} // namespace

// Help and version answer before the tool's own checks; a mistake in the options is a
// usage error that names the tool and where to read more.
TEST(ToolOptionParser, HelpVersionAndUsageErrorsAnswerAlikeForEveryTool) {
    const struct {
        QStringList arguments;
        ToolRequest request;
        QString text;
    } cases[] = {
        {{"--help"}, ToolRequest::Help, QStringLiteral("使い方")},
        {{"-?", "--bogus-after"},
         ToolRequest::UsageError,
         QStringLiteral(
             "perido-x: Unknown option 'bogus-after'.\n詳しくは perido-x --help を参照してください。")},
        {{"-h", "a.prf"}, ToolRequest::Help, QStringLiteral("使い方")},
        {{"--version"}, ToolRequest::Version, QStringLiteral("perido-x 4.20.0000\n")},
        {{"-v", "--force"}, ToolRequest::Version, QStringLiteral("perido-x 4.20.0000\n")},
        {{"--force", "a.prf"}, ToolRequest::Run, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ToolAnswer answer = parse(c.arguments, QStringLiteral("使い方"));
        EXPECT_EQ(answer.request, c.request);
        EXPECT_EQ(answer.text, c.text);
    }
    // Without a help of its own, the tool's help is the parser's list of its options.
    const ToolAnswer listed = parse({"--help"});
    EXPECT_TRUE(listed.text.contains(QStringLiteral("--force"))) << listed.text.toStdString();
    EXPECT_TRUE(listed.text.contains(QStringLiteral("この説明を表示する。")));
}

// A message is taken whole, whatever it holds.
TEST(ToolOptionParser, AUsageErrorKeepsTheMessageAsGiven) {
    ToolOptionParser tool(QStringLiteral("perido-x"), QStringLiteral("1"));
    EXPECT_EQ(
        tool.usageError(QStringLiteral("「%1 %2」はありません。")).text,
        QStringLiteral("perido-x: 「%1 %2」はありません。\n詳しくは perido-x --help を参照してください。"));
}

// Help and version go to standard output, and fail the tool when they do not arrive;
// a usage error goes to standard error.
TEST(ToolOptionParser, EachAnswerGoesWhereItBelongsWithItsExitCode) {
    QTemporaryDir dir;
    const QString readOnly = dir.filePath(QStringLiteral("read-only"));
    {
        QFile file(readOnly);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const platform::ToolExitCodes codes{0, 1, 2};
    const auto run = [&](const ToolAnswer& answer, bool outputFails, QByteArray& out, QByteArray& err) {
        std::FILE* outFile =
            outputFails ? std::fopen(QFile::encodeName(readOnly).constData(), "r") : std::tmpfile();
        std::FILE* errFile = std::tmpfile();
        int code = -1;
        {
            platform::StandardStream outStream(outFile);
            platform::StandardStream errStream(errFile);
            code = platform::writeToolAnswer(QStringLiteral("perido-x"), answer, outStream, errStream, codes);
        }
        out = outputFails ? QByteArray() : contentOf(outFile);
        err = contentOf(errFile);
        std::fclose(outFile);
        std::fclose(errFile);
        return code;
    };
    QByteArray out;
    QByteArray err;
    EXPECT_EQ(run({ToolRequest::Help, QStringLiteral("使い方\n")}, false, out, err), 0);
    EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("使い方\n"));
    EXPECT_TRUE(err.isEmpty());

    EXPECT_EQ(run({ToolRequest::Version, QStringLiteral("perido-x 1\n")}, true, out, err), 1);
    EXPECT_TRUE(QString::fromUtf8(err).startsWith(QStringLiteral("perido-x: 標準出力に書き込めません（")))
        << err.toStdString();

    EXPECT_EQ(run({ToolRequest::UsageError, QStringLiteral("perido-x: 誤り")}, false, out, err), 2);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(err), QStringLiteral("perido-x: 誤り\n"));
}
