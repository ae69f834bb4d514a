/*
 * Tests the crypt tool's command-line parsing and its reading of a pass phrase from raw bytes.
 * Each parsed line must reach Run status and carry the command, the optional format, the key
 * source, the force flag and the two positional files. Giving the same key option twice is a usage
 * error. passPhraseLine keeps only the first line of valid UTF-8 and yields nullopt for anything
 * else.
 */
#include "crypttool/ToolOptions.h"
#include "crypttool/ToolKey.h"

#include <gtest/gtest.h>

using crypttool::CommandLineStatus;

namespace {

// Putting the program name first makes the list read like a full argv, so every case can list only
// the real arguments.
crypttool::CommandLine parse(QStringList arguments) {
    arguments.prepend(QStringLiteral("perido-crypt"));
    return crypttool::parseCommandLine(arguments);
}

TEST(ToolOptions, TakesTheCommandTheKeyAndBothFiles) {
    // Values are given both as separate words and joined with "=", the short -f is mixed with long
    // options, and --force also comes after the files. format stays nullopt whenever --format is
    // absent.
    const struct {
        QStringList arguments;
        crypttool::Command command;
        std::optional<cipher::PcfFormat> format;
        crypttool::KeySource source;
        bool force;
    } cases[] = {
        {{"encrypt", "--pass-file", "p", "a", "b"},
         crypttool::Command::Encrypt,
         std::nullopt,
         crypttool::KeySource::PassFile,
         false},
        {{"decrypt", "--key-file", "p", "a", "b", "--force"},
         crypttool::Command::Decrypt,
         std::nullopt,
         crypttool::KeySource::KeyFile,
         true},
        {{"encrypt", "--format", "legacy", "--pass-fd", "7", "a", "b"},
         crypttool::Command::Encrypt,
         cipher::PcfFormat::Legacy,
         crypttool::KeySource::PassFd,
         false},
        {{"encrypt", "--format=strong", "-f", "--pass-file=p", "a", "b"},
         crypttool::Command::Encrypt,
         cipher::PcfFormat::Strong,
         crypttool::KeySource::PassFile,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const crypttool::CommandLine line = parse(c.arguments);
        // A failed ASSERT returns from the whole test, so the remaining cases are skipped; the
        // parser's text is printed as the reason.
        ASSERT_EQ(line.status, CommandLineStatus::Run) << line.text.toStdString();
        EXPECT_EQ(line.options.command, c.command);
        EXPECT_EQ(line.options.format, c.format);
        EXPECT_EQ(line.options.keySource, c.source);
        EXPECT_EQ(line.options.force, c.force);
        EXPECT_EQ(line.options.input, QStringLiteral("a"));
        EXPECT_EQ(line.options.output, QStringLiteral("b"));
        // With --pass-fd the word "7" lands in passFd as a number; with a file source "p" lands in
        // keyPath.
        if (c.source == crypttool::KeySource::PassFd)
            EXPECT_EQ(line.options.passFd, 7);
        else
            EXPECT_EQ(line.options.keyPath, QStringLiteral("p"));
    }
    // A repeated key option is rejected; the later value does not replace the earlier one.
    EXPECT_EQ(parse({"encrypt", "--pass-file", "p", "--pass-file", "q", "a", "b"}).status,
              CommandLineStatus::UsageError);
}

TEST(ToolOptions, APassPhraseIsTheFirstLineInUtf8) {
    // A "\n" or "\r\n" ends the phrase and drops what follows, inner and outer spaces are kept,
    // and a lone newline gives an empty string rather than nullopt. Bytes that are not valid UTF-8
    // give nullopt.
    const struct {
        QByteArray bytes;
        std::optional<QString> expected;
    } cases[] = {
        {"secret", QStringLiteral("secret")},
        {"secret\n", QStringLiteral("secret")},
        {"secret\r\nsecond", QStringLiteral("secret")},
        {" spaced out \n", QStringLiteral(" spaced out ")},
        {"\xe4\xbc\x9d\xe7\xa5\xa8\n", QStringLiteral("伝票")},
        {"\n", QString()},
        {"caf\xe9", std::nullopt},
        {"\x93\x60\x95\x5b", std::nullopt}, // code page 932
    };
    // The bytes are printed in hex because the invalid ones would not print readably.
    for (const auto& c : cases)
        EXPECT_EQ(crypttool::passPhraseLine(c.bytes), c.expected) << c.bytes.toHex().toStdString();
}

} // namespace
