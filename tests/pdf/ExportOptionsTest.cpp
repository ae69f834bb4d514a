/*
 * Tests how pdf::parseCommandLine turns perido-pdf's arguments into a CommandLine. That result
 * holds a status (Run, UsageError, Help or Version), the parsed options, and the text to print.
 * Each test builds an argument list, hands it to parse, and then checks the status, the options or
 * the text. Usage errors must name what is wrong and point to --help. pdf::pdfPathFor is checked
 * on its own, for how an output path is derived from a slip path and an optional folder.
 */
#include "pdf/ExportOptions.h"

#include <gtest/gtest.h>

using documents::DocumentKind;
using pdf::CommandLineStatus;

namespace {

// Puts the program name in front so the list is shaped like the arguments the program receives,
// with its own name first.
pdf::CommandLine parse(QStringList arguments) {
    arguments.prepend(QStringLiteral("perido-pdf"));
    return pdf::parseCommandLine(arguments);
}

// Two slips and no options give an invoice with no output name and no output folder. Combine, yes
// and force are all off, and the slips keep the order they were given in.
TEST(ExportOptions, DefaultsToOneInvoiceBesideEachSlip) {
    const pdf::CommandLine line = parse({QStringLiteral("a.prf"), QStringLiteral("b.prf")});
    ASSERT_EQ(line.status, CommandLineStatus::Run) << line.text.toStdString();
    EXPECT_EQ(line.options.kind, DocumentKind::Invoice);
    EXPECT_TRUE(line.options.output.isEmpty());
    EXPECT_TRUE(line.options.outputDir.isEmpty());
    EXPECT_FALSE(line.options.combine);
    EXPECT_FALSE(line.options.answerYes);
    EXPECT_FALSE(line.options.force);
    EXPECT_EQ(line.options.slips, QStringList({QStringLiteral("a.prf"), QStringLiteral("b.prf")}));
}

TEST(ExportOptions, TakesEveryKindByItsJapaneseAndItsAsciiName) {
    const struct {
        const char16_t* japanese;
        const char* ascii;
        DocumentKind kind;
    } cases[] = {
        {u"請求書", "invoice", DocumentKind::Invoice},
        {u"納品書", "delivery", DocumentKind::DeliveryNote},
        {u"見積書", "quotation", DocumentKind::Quotation},
        {u"領収書", "receipt", DocumentKind::Receipt},
        {u"入金伝票", "deposit", DocumentKind::DepositSlip},
        {u"出金伝票", "payment", DocumentKind::PaymentSlip},
        {u"自由印刷", "free", DocumentKind::FreeForm},
    };
    for (const auto& c : cases) {
        // Each kind is tried by its Japanese name, its ASCII name and its uppercased ASCII name,
        // so ASCII names must match regardless of case: "DEPOSIT" gives DepositSlip.
        for (const QString& name : {QString::fromUtf16(c.japanese), QString::fromLatin1(c.ascii),
                                    QString::fromLatin1(c.ascii).toUpper()}) {
            const pdf::CommandLine line =
                parse({QStringLiteral("--document"), name, QStringLiteral("a.prf")});
            ASSERT_EQ(line.status, CommandLineStatus::Run) << name.toStdString();
            EXPECT_EQ(line.options.kind, c.kind) << name.toStdString();
        }
    }
}

// -d, -c, -o, -y and -f are the short forms of document, combine, output, yes and force. -O is
// checked in a separate parse because -o and -O together are a usage error.
TEST(ExportOptions, ShortFormsOfEveryOption) {
    const pdf::CommandLine line =
        parse({QStringLiteral("-d"), QStringLiteral("receipt"), QStringLiteral("-c"), QStringLiteral("-o"),
               QStringLiteral("all.pdf"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("a.prf"),
               QStringLiteral("b.prf")});
    ASSERT_EQ(line.status, CommandLineStatus::Run) << line.text.toStdString();
    EXPECT_EQ(line.options.kind, DocumentKind::Receipt);
    EXPECT_TRUE(line.options.combine);
    EXPECT_EQ(line.options.output, QStringLiteral("all.pdf"));
    EXPECT_TRUE(line.options.answerYes);
    EXPECT_TRUE(line.options.force);

    const pdf::CommandLine dir =
        parse({QStringLiteral("-O"), QStringLiteral("out"), QStringLiteral("a.prf")});
    ASSERT_EQ(dir.status, CommandLineStatus::Run);
    EXPECT_EQ(dir.options.outputDir, QStringLiteral("out"));
}

TEST(ExportOptions, WrongUsageNamesWhatIsWrong) {
    const struct {
        QStringList arguments;
        const char16_t* said;
    } cases[] = {
        {{}, u"伝票ファイルを指定してください"},
        {{QStringLiteral("--document"), QStringLiteral("letter"), QStringLiteral("a.prf")},
         u"書類の種類「letter」"},
        // What the ledger records beside the seven documents is never made from a slip.
        {{QStringLiteral("--document"), QStringLiteral("statement"), QStringLiteral("a.prf")},
         u"書類の種類「statement」"},
        {{QStringLiteral("--document"), QStringLiteral("入金"), QStringLiteral("a.prf")},
         u"書類の種類「入金」"},
        {{QStringLiteral("--layout"), QStringLiteral("2"), QStringLiteral("a.prf")}, u"layout"},
        {{QStringLiteral("--output"), QStringLiteral("x.pdf"), QStringLiteral("a.prf"),
          QStringLiteral("b.prf")},
         u"--output は伝票ファイルが一つのときだけ"},
        {{QStringLiteral("--combine"), QStringLiteral("a.prf")}, u"--combine では --output"},
        {{QStringLiteral("-o"), QStringLiteral("x.pdf"), QStringLiteral("-O"), QStringLiteral("d"),
          QStringLiteral("a.prf")},
         u"同時に指定できません"},
        {{QStringLiteral("--output="), QStringLiteral("a.prf")}, u"--output に出力先ファイルを"},
        {{QStringLiteral("--document")}, u"document"},
    };
    // Every case must give UsageError, and its text must contain both the case's fragment and a
    // pointer to --help. "入金" shows that part of a kind's name (入金伝票) is rejected, "--output=" has
    // an empty value, and a bare "--document" has no value at all.
    for (const auto& c : cases) {
        const pdf::CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.status, CommandLineStatus::UsageError) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(line.text.contains(QString::fromUtf16(c.said))) << line.text.toStdString();
        EXPECT_TRUE(line.text.contains(QStringLiteral("--help"))) << line.text.toStdString();
    }
}

TEST(ExportOptions, HelpAndVersionComeBeforeAnyCheck) {
    const pdf::CommandLine help = parse({QStringLiteral("--help")});
    EXPECT_EQ(help.status, CommandLineStatus::Help);
    // Help must list every long option and show each kind by both of its names, as in "入金伝票
    // (deposit)".
    for (const char* option : {"--document", "--output", "--output-dir", "--combine", "--yes", "--force"})
        EXPECT_TRUE(help.text.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.text.contains(QStringLiteral("入金伝票 (deposit)")));

    const pdf::CommandLine version = parse({QStringLiteral("--version")});
    EXPECT_EQ(version.status, CommandLineStatus::Version);
    // Version text is the program name and version followed by one newline.
    EXPECT_EQ(version.text, QStringLiteral("perido-pdf 4.20.0000\n"));
}

// The final extension is swapped for .pdf whatever its case: "a.b.PRF" becomes "a.b.pdf" and keeps
// its inner dot. A name without an extension gets .pdf added. With no folder the PDF stays beside
// its slip; with a folder only the file name is kept, so "/d/a.prf" with "/out" gives
// "/out/a.pdf".
TEST(ExportOptions, PdfNamedAfterItsSlip) {
    EXPECT_EQ(pdf::pdfPathFor(QStringLiteral("/d/見積 5月.prf"), QString()),
              QStringLiteral("/d/見積 5月.pdf"));
    EXPECT_EQ(pdf::pdfPathFor(QStringLiteral("a.b.PRF"), QString()), QStringLiteral("a.b.pdf"));
    EXPECT_EQ(pdf::pdfPathFor(QStringLiteral("sub/slip"), QString()), QStringLiteral("sub/slip.pdf"));
    EXPECT_EQ(pdf::pdfPathFor(QStringLiteral("/d/a.prf"), QStringLiteral("/out")),
              QStringLiteral("/out/a.pdf"));
}

} // namespace

namespace {

TEST(ExportOptions, RulesForOneRun) {
    const struct {
        QStringList arguments;
        CommandLineStatus status;
        std::optional<slip::TaxRules> rules;
    } cases[] = {
        {{"a.prf"}, CommandLineStatus::Run, std::nullopt},
        {{"--rules", "seed", "a.prf"}, CommandLineStatus::Run, slip::TaxRules::Seed},
        {{"--rules=current", "a.prf"}, CommandLineStatus::Run, slip::TaxRules::Current},
        {{"-r", "CURRENT", "a.prf"}, CommandLineStatus::Run, slip::TaxRules::Current},
        {{"--rules", "2023", "a.prf"}, CommandLineStatus::UsageError, std::nullopt},
        {{"--rules", "", "a.prf"}, CommandLineStatus::UsageError, std::nullopt},
    };
    // Without --rules, rules stays nullopt. "-r CURRENT" shows the value is matched regardless of
    // case. "2023" and an empty value are rejected with one message that names both accepted
    // values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const pdf::CommandLine line = parse(c.arguments);
        ASSERT_EQ(line.status, c.status) << line.text.toStdString();
        if (c.status == CommandLineStatus::Run)
            EXPECT_EQ(line.options.rules, c.rules);
        else
            EXPECT_TRUE(line.text.contains(QStringLiteral("--rules には seed か current を指定してください")))
                << line.text.toStdString();
    }
}

} // namespace
