/*
 * Tests parseLedgerCommand: each test builds an argument list with args, parses it, and checks the
 * fields of the returned LedgerCommand. The first two tests check that dates, amounts with
 * thousands separators, kinds named in English or Japanese, and options for each action land in
 * the expected fields. The third runs a table of misuses. Each must come back as UsageError, with
 * text that starts with "perido-ledger: " and contains a given fragment. When an ASSERT on the
 * action fails, the command's text is printed, because on a usage error it carries the reason.
 */
#include "ledgertool/LedgerCommandLine.h"
#include "ledgertool/LedgerTool.h"

#include <gtest/gtest.h>

using ledgertool::LedgerAction;
using ledgertool::parseLedgerCommand;

namespace {

// Puts the program name first, where argv[0] would be, so the parser sees the words as the
// arguments after it. The words are decoded as UTF-8 so the Japanese literals arrive intact.
QStringList args(std::initializer_list<const char*> words) {
    QStringList list{QStringLiteral("perido-ledger")};
    for (const char* word : words)
        list << QString::fromUtf8(word);
    return list;
}

// Every list filter is given in one command, so an option stored in the wrong field, or one lost
// to the option after it, shows up as a mismatch below.
TEST(LedgerCommandLine, FiltersAndActionsAreReadAsWritten) {
    const ledgertool::LedgerCommand list =
        parseLedgerCommand(args({"list", "--from", "2026-03-01", "--to", "2026-03-31", "--issued-from",
                                 "2026-04-01", "--issued-to", "2026-04-02", "--min", "1,000", "--max",
                                 "50000", "--party", "ミモザ", "--kind", "見積書", "--csv"}));
    // ASSERT rather than EXPECT: if the parse fell into UsageError, the filter fields are
    // meaningless, and streaming text shows the parser's reason.
    ASSERT_EQ(list.action, LedgerAction::List) << list.text.toStdString();
    EXPECT_EQ(list.filter.slipFrom, QDate(2026, 3, 1));
    EXPECT_EQ(list.filter.slipTo, QDate(2026, 3, 31));
    EXPECT_EQ(list.filter.issuedFrom, QDate(2026, 4, 1));
    EXPECT_EQ(list.filter.issuedTo, QDate(2026, 4, 2));
    // "1,000" on the command line is expected as 1000, so the thousands separator is accepted in
    // amounts.
    EXPECT_EQ(list.filter.minTotal, 1000);
    EXPECT_EQ(list.filter.maxTotal, 50000);
    EXPECT_EQ(list.filter.party, QStringLiteral("ミモザ"));
    // The kind is written in Japanese here, yet maps to the same enum value an English name would.
    EXPECT_EQ(list.filter.kind, documents::DocumentKind::Quotation);
    EXPECT_TRUE(list.csv);

    // An English kind name and a folder given by --dir.
    const ledgertool::LedgerCommand exported =
        parseLedgerCommand(args({"export", "--dir", "out", "--kind", "receipt", "--to", "2025-12-31"}));
    ASSERT_EQ(exported.action, LedgerAction::Export) << exported.text.toStdString();
    EXPECT_EQ(exported.folder, QStringLiteral("out"));
    // --to is the slip date's end for export as for list.
    EXPECT_EQ(exported.filter.slipTo, QDate(2025, 12, 31));

    const ledgertool::LedgerCommand summary =
        parseLedgerCommand(args({"summary", "--from", "2025-01-01", "--by", "month", "--csv"}));
    ASSERT_EQ(summary.action, LedgerAction::Summary) << summary.text.toStdString();
    // "--by month" selects SalesPeriod::Month; the misuse table shows that only month or year are
    // accepted.
    EXPECT_EQ(summary.by, ledger::SalesPeriod::Month);
    EXPECT_EQ(summary.filter.slipFrom, QDate(2025, 1, 1));
    EXPECT_TRUE(summary.csv);

    const ledgertool::LedgerCommand voided =
        parseLedgerCommand(args({"void", "12", "--reason", " 二重発行 "}));
    ASSERT_EQ(voided.action, LedgerAction::Void);
    EXPECT_EQ(voided.id, 12);
    EXPECT_EQ(voided.reason, QStringLiteral("二重発行"));
}

TEST(LedgerCommandLine, MoneyCommandsAreReadAsWritten) {
    const ledgertool::LedgerCommand pay =
        parseLedgerCommand(args({"pay", "--party", "喫茶ミモザ", "--date", "2026-11-28", "--amount", "50,000",
                                 "--fee", "660", "--how", "現金", "--note", "11月分"}));
    ASSERT_EQ(pay.action, LedgerAction::Pay) << pay.text.toStdString();
    EXPECT_EQ(pay.party, QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(pay.date, QDate(2026, 11, 28));
    EXPECT_EQ(pay.amount, 50000);
    EXPECT_EQ(pay.fee, 660);
    EXPECT_EQ(pay.how, QStringLiteral("現金"));
    EXPECT_EQ(pay.note, QStringLiteral("11月分"));
    // When --how is left out, pay is expected to fall back to the default method shown here.
    EXPECT_EQ(parseLedgerCommand(args({"pay", "--party", "A", "--date", "2026-11-28", "--amount", "1"})).how,
              QStringLiteral("振込"));

    // For statement, --closing fills the same date field pay uses, and -o names a single output
    // file.
    const ledgertool::LedgerCommand statement = parseLedgerCommand(
        args({"statement", "--party", "喫茶ミモザ", "--closing", "2026-11-30", "-o", "a.pdf"}));
    ASSERT_EQ(statement.action, LedgerAction::Statement) << statement.text.toStdString();
    EXPECT_EQ(statement.date, QDate(2026, 11, 30));
    EXPECT_EQ(statement.file, QStringLiteral("a.pdf"));
    EXPECT_FALSE(statement.all);
    // --all with --dir sets all and folder instead of a file; giving both a single party and --all
    // is refused in the table below.
    const ledgertool::LedgerCommand all =
        parseLedgerCommand(args({"statement", "--all", "--closing", "2026-11-30", "--dir", "out"}));
    ASSERT_EQ(all.action, LedgerAction::Statement) << all.text.toStdString();
    EXPECT_TRUE(all.all);
    EXPECT_EQ(all.folder, QStringLiteral("out"));

    const ledgertool::LedgerCommand balance =
        parseLedgerCommand(args({"balance", "--as-of", "2027-01-05", "--csv"}));
    ASSERT_EQ(balance.action, LedgerAction::Balance) << balance.text.toStdString();
    EXPECT_EQ(balance.asOf, QDate(2027, 1, 5));
    EXPECT_TRUE(balance.csv);
    // Payments and months' invoices are found by the same searches, by their own kind.
    EXPECT_EQ(parseLedgerCommand(args({"list", "--kind", "入金"})).filter.kind,
              documents::DocumentKind::PaymentReceived);
    EXPECT_EQ(parseLedgerCommand(args({"list", "--kind", "statement"})).filter.kind,
              documents::DocumentKind::MonthlyInvoice);
}

// Each case pairs arguments with a fragment the usage text must contain. The fragments are
// substrings, so a message can be reworded around them without breaking the test.
TEST(LedgerCommandLine, WrongUsageIsRefusedWithAReason) {
    // words is an initializer_list, so an empty {} case gives only the program name: no action at
    // all.
    const struct {
        std::initializer_list<const char*> words;
        const char* says;
    } cases[] = {
        {{}, "list、summary、verify、export、void"},
        {{"delete", "3"}, "「delete」という操作はありません"},
        {{"list", "--from", "2026-3-1"}, "YYYY-MM-DD"},
        {{"list", "--to", "2026-02-30"}, "YYYY-MM-DD"},
        {{"list", "--min", "1万"}, "円の整数ではありません"},
        {{"list", "--kind", "letter"}, "書類の種類「letter」はありません"},
        {{"list", "extra"}, "余分な引数"},
        {{"list", "--unknown"}, "unknown"},
        {{"verify", "--party", "x"}, "--party は verify には指定できません"},
        {{"verify", "--csv"}, "--csv は list と summary にだけ"},
        {{"export"}, "--dir で書き出すフォルダー"},
        // The folder once given as --to: refused whatever follows, and the new form shown.
        {{"export", "--to", "out"}, "perido-ledger export --dir フォルダー"},
        {{"export", "--to", "out", "--from", "2025-01-01", "--to", "2025-12-31"}, "--dir で指定します"},
        {{"export", "--dir", "out", "--to", "out2"}, "--dir で指定します"},
        {{"summary", "--by", "week"}, "month か year"},
        {{"list", "--by", "month"}, "--by は summary にだけ"},
        {{"list", "--dir", "out"}, "--dir は export にだけ"},
        {{"void", "3"}, "--reason で取り消す理由"},
        {{"void", "3", "--reason", "  "}, "--reason で取り消す理由"},
        {{"void", "x", "--reason", "r"}, "1 以上の整数"},
        {{"void", "--reason", "r"}, "番号を一つ"},
        {{"list", "--reason", "r"}, "--reason は void にだけ"},
        {{"pay", "--party", "A", "--date", "2026-11-28"}, "--party、--date と --amount"},
        {{"pay", "--party", "A", "--date", "2026-11-28", "--amount", "5万"},
         "0 以上の円の整数ではありません"},
        {{"pay", "--party", "A", "--date", "2026-11-28", "--amount", "0"}, "1 円以上"},
        {{"pay", "--party", "A", "--date", "2026-11-28", "--amount", "100", "--fee", "-1"}, "--fee の金額"},
        {{"pay", "--party", "A", "--date", "2026-11-28", "--amount", "100", "--how", "小切手"},
         "振込、現金、手形、相殺、その他"},
        {{"pay", "--party", "A", "--date", "2026-11-28", "--amount", "100", "--closing", "2026-11-30"},
         "--closing は pay には指定できません"},
        {{"statement", "--party", "A"}, "--closing で締日"},
        {{"statement", "--party", "A", "--closing", "2026-11-31"}, "YYYY-MM-DD"},
        {{"statement", "--all", "--party", "A", "--closing", "2026-11-30", "--dir", "d"}, "一つ指定するか"},
        {{"statement", "--party", "A", "--closing", "2026-11-30", "-o", "a.pdf", "--dir", "d"},
         "どちらか一つ"},
        {{"statement", "--all", "--closing", "2026-11-30"}, "--dir で書き出すフォルダー"},
        {{"balance", "--as-of", "2027-1-5"}, "YYYY-MM-DD"},
        {{"balance", "--party", "A"}, "--party は balance には指定できません"},
        {{"balance", "extra"}, "余分な引数"},
        {{"list", "--as-of", "2027-01-05"}, "--as-of は list には指定できません"},
    };
    // Each case is parsed independently; nothing carries over between parses.
    for (const auto& c : cases) {
        const ledgertool::LedgerCommand command = parseLedgerCommand(args(c.words));
        // Labels any failure in this iteration with the expected fragment, since the case has no
        // name of its own.
        SCOPED_TRACE(c.says);
        EXPECT_EQ(command.action, LedgerAction::UsageError);
        EXPECT_TRUE(command.text.contains(QString::fromUtf8(c.says))) << command.text.toStdString();
        // Every usage error shares this prefix, whatever the cause.
        EXPECT_TRUE(command.text.startsWith(QStringLiteral("perido-ledger: ")));
    }
    // --help alone is not a usage error, even though no action is named.
    EXPECT_EQ(parseLedgerCommand(args({"--help"})).action, LedgerAction::Help);
}

} // namespace
