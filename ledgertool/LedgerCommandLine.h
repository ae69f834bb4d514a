#pragma once

#include "ledger/LedgerFilter.h"
#include "ledger/SalesSummary.h"
#include "platform/ToolOptionParser.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ledgertool {

enum class LedgerAction {
    List,
    Summary,
    Verify,
    Export,
    Void,
    CopyToServer,
    ItemsList,
    ItemsImport,
    CustomersList,
    CustomersImport,
    Numbering,
    Pay,
    Statement,
    Balance,
    Help,
    Version,
    UsageError
};

// What one run of perido-ledger is asked to do.
struct LedgerCommand {
    LedgerAction action = LedgerAction::UsageError;
    ledger::LedgerFilter filter;
    bool csv = false;
    bool repair = false;                   // verify --repair
    QString folder;                        // export --dir
    std::optional<ledger::SalesPeriod> by; // summary --by
    qint64 id = 0;                         // void
    QString reason;                        // void --reason
    // numbering: the kind (none: every kind) and the pattern to set (empty: remove it).
    std::optional<documents::DocumentKind> numberingKind;
    std::optional<QString> numberingPattern;
    QString file; // items import, customers import, statement -o
    // pay: the payment; statement: the customer (party) and the closing date.
    QString party;
    QDate date;
    qint64 amount = 0;
    qint64 fee = 0;
    QString how;
    QString note;
    bool all = false;          // statement --all: every customer with delivery notes
    std::optional<QDate> asOf; // balance --as-of
    // The help or version text for standard output, or the usage error for standard error.
    QString text;
};

// The program's arguments, its own name first.
LedgerCommand parseLedgerCommand(const QStringList& arguments);

// The help, the version or the usage error the command answers with; none for a run.
std::optional<platform::ToolAnswer> answerWithoutRun(const LedgerCommand& command);

} // namespace ledgertool
