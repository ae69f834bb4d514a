/*
 * Builds the summary command's output from the entries the command's filter finds, in the store's
 * order. Those entries become either one 全期間 period or one period per month or year. The result is
 * returned as CSV, or as text giving each period's kind tallies and sales.
 */
#include "ledgertool/SummaryCommand.h"

#include "ledger/LedgerStore.h"
#include "ledger/SalesCsv.h"

namespace ledgertool {

platform::Result<QByteArray> summaryOutput(const LedgerCommand& command, ledger::LedgerStore& store) {
    // In the order issued, so the first copy of a slip is the one counted, as in the window.
    const platform::Result<std::vector<ledger::LedgerEntry>> found = store.query(command.filter, {});
    if (!found)
        return platform::Failure{found.reason()};
    std::vector<ledger::PeriodSales> periods;
    if (command.by)
        periods = ledger::salesByPeriod(*found, *command.by);
    else
        periods.push_back({QStringLiteral("全期間"), ledger::SalesSummary::of(*found)});
    if (command.csv)
        return ledger::salesCsv(periods);
    QString text;
    for (const ledger::PeriodSales& period : periods) {
        const QString kinds = ledger::kindTalliesText(period.summary);
        // With --by, each period's name gets a line of its own and its two lines are indented
        // below it; the single 全期間 period is printed without its name.
        if (command.by)
            text += QStringLiteral("%1\n  %2\n  %3\n")
                        .arg(period.period, kinds, ledger::salesText(period.summary));
        else
            text += QStringLiteral("%1\n%2\n").arg(kinds, ledger::salesText(period.summary));
    }
    return text.toUtf8();
}

} // namespace ledgertool
