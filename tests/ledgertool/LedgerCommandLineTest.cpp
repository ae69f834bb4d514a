#include "ledgertool/LedgerCommandLine.h"
#include "ledgertool/LedgerTool.h"

#include <gtest/gtest.h>

using ledgertool::LedgerAction;
using ledgertool::parseLedgerCommand;

namespace {

QStringList args(std::initializer_list<const char*> words) {
    QStringList list{QStringLiteral("perido-ledger")};
    for (const char* word : words)
        list << QString::fromUtf8(word);
    return list;
}

TEST(LedgerCommandLine, FiltersAndActionsAreReadAsWritten) {
    const ledgertool::LedgerCommand list =
        parseLedgerCommand(args({"list", "--from", "2026-03-01", "--to", "2026-03-31", "--issued-from",
                                 "2026-04-01", "--issued-to", "2026-04-02", "--min", "1,000", "--max",
                                 "50000", "--party", "ミモザ", "--kind", "見積書", "--csv"}));
    ASSERT_EQ(list.action, LedgerAction::List) << list.text.toStdString();
    EXPECT_EQ(list.filter.slipFrom, QDate(2026, 3, 1));
    EXPECT_EQ(list.filter.slipTo, QDate(2026, 3, 31));
    EXPECT_EQ(list.filter.issuedFrom, QDate(2026, 4, 1));
    EXPECT_EQ(list.filter.issuedTo, QDate(2026, 4, 2));
    EXPECT_EQ(list.filter.minTotal, 1000);
    EXPECT_EQ(list.filter.maxTotal, 50000);
    EXPECT_EQ(list.filter.party, QStringLiteral("ミモザ"));
    EXPECT_EQ(list.filter.kind, documents::DocumentKind::Quotation);
    EXPECT_TRUE(list.csv);

    const ledgertool::LedgerCommand exported =
        parseLedgerCommand(args({"export", "--dir", "out", "--kind", "receipt", "--to", "2025-12-31"}));
    ASSERT_EQ(exported.action, LedgerAction::Export) << exported.text.toStdString();
    EXPECT_EQ(exported.folder, QStringLiteral("out"));
    // --to is the slip date's end for export as for list.
    EXPECT_EQ(exported.filter.slipTo, QDate(2025, 12, 31));

    const ledgertool::LedgerCommand summary =
        parseLedgerCommand(args({"summary", "--from", "2025-01-01", "--by", "month", "--csv"}));
    ASSERT_EQ(summary.action, LedgerAction::Summary) << summary.text.toStdString();
    EXPECT_EQ(summary.by, ledger::SalesPeriod::Month);
    EXPECT_EQ(summary.filter.slipFrom, QDate(2025, 1, 1));
    EXPECT_TRUE(summary.csv);

    const ledgertool::LedgerCommand voided =
        parseLedgerCommand(args({"void", "12", "--reason", " 二重発行 "}));
    ASSERT_EQ(voided.action, LedgerAction::Void);
    EXPECT_EQ(voided.id, 12);
    EXPECT_EQ(voided.reason, QStringLiteral("二重発行"));
}

TEST(LedgerCommandLine, WrongUsageIsRefusedWithAReason) {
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
    };
    for (const auto& c : cases) {
        const ledgertool::LedgerCommand command = parseLedgerCommand(args(c.words));
        SCOPED_TRACE(c.says);
        EXPECT_EQ(command.action, LedgerAction::UsageError);
        EXPECT_TRUE(command.text.contains(QString::fromUtf8(c.says))) << command.text.toStdString();
        EXPECT_TRUE(command.text.startsWith(QStringLiteral("perido-ledger: ")));
    }
    EXPECT_EQ(parseLedgerCommand(args({"--help"})).action, LedgerAction::Help);
}

} // namespace
