/*
 * Carries out the pay, statement and balance commands over one ledger store. runMoneyCommand opens
 * the store for recording and hands the command to one of three runners; each runner reports
 * through a shared fail lambda that adds the tool's name, and returns an exit status. runPay
 * builds a payment from the command, takes the honorific from the customer list when the party is
 * listed, and appends the payment's issue record. runStatement chooses customers by closing date
 * or by name, then drafts and issues each one's statement from the month's closing, writing the
 * PDF when a file or folder was given. runBalance sets the account entries against the listed
 * customers and prints per-party balances as text or CSV.
 */
#include "ledgertool/MoneyCommand.h"

#include "accounts/AccountEntries.h"
#include "accounts/LedgerBalances.h"
#include "accounts/MonthlyClosing.h"
#include "accounts/PaymentRecord.h"
#include "calc/NumberText.h"
#include "ledger/CustomerList.h"
#include "ledger/LedgerStore.h"
#include "ledgertool/LedgerTool.h"
#include "platform/FileSystem.h"
#include "slip/BankAccount.h"
#include "slip/IssuerInfo.h"
#include "slip/TaxRules.h"

#include <QDir>
#include <QSaveFile>

namespace ledgertool {

namespace {

// Amounts are kept as whole yen in qint64 and are converted to double only so that
// calc::formatAmount can format them.
QString yen(qint64 value) {
    return calc::formatAmount(static_cast<double>(value));
}

// A PDF written whole or not at all.
platform::Result<> writePdf(const QString& path, const QByteArray& pdf) {
    // QSaveFile writes to a temporary file and replaces the target only when committed, so a
    // failed write leaves any earlier file at the path as it was.
    QSaveFile file(path);
    QString error;
    // The message uses the reason commitWhole reports; when commitWhole gave none, it falls back
    // to QSaveFile's own errorString.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() ||
        !platform::commitWhole(file, &error))
        return platform::Failure{QStringLiteral("%1 に書き込めません（%2）")
                                     .arg(path, error.isEmpty() ? file.errorString() : error)};
    return {};
}

// An entry still queued for sending is shown as waiting instead of by its id; otherwise it is
// shown as 発行記録 followed by its id, e.g. 発行記録 42.
QString entryText(const ledger::Recorded& recorded) {
    return recorded.queued ? QStringLiteral("送信待ち") : QStringLiteral("発行記録 %1").arg(recorded.id);
}

// Lists the customers through CustomerList under the login name, using list(true), and keeps only
// each StoredCustomer's plain customer. A failed listing passes its reason on unchanged.
platform::Result<std::vector<ledger::Customer>> customersOf(ledger::LedgerStore& store) {
    ledger::CustomerList list(store.rows(), platform::loginName());
    const platform::Result<std::vector<ledger::StoredCustomer>> listed = list.list(true);
    if (!listed)
        return platform::Failure{listed.reason()};
    std::vector<ledger::Customer> customers;
    for (const ledger::StoredCustomer& stored : *listed)
        customers.push_back(stored.customer);
    return customers;
}

// An unlisted party is not refused here; its payment simply has no honorific. The payment's
// refusal check runs after the honorific is set and before anything is appended, so a refused
// payment leaves the ledger untouched.
int runPay(const LedgerCommand& command, ledger::LedgerStore& store,
           const std::function<void(const QByteArray&)>& out,
           const std::function<void(const QString&)>& fail) {
    accounts::PaymentRecord payment;
    payment.date = command.date;
    payment.party = command.party;
    payment.amount = command.amount;
    payment.fee = command.fee;
    payment.how = command.how;
    payment.note = command.note;
    ledger::CustomerList list(store.rows(), platform::loginName());
    const platform::Result<std::optional<ledger::StoredCustomer>> customer = list.named(command.party);
    // Here fail returns void, so the comma operator makes kExitFailed the returned status; every
    // early return in these runners uses the same form.
    if (!customer)
        return fail(customer.reason()), kExitFailed;
    if (*customer)
        payment.honorific = (*customer)->customer.honorific;
    if (const std::optional<QString> refusal = payment.refusal())
        return fail(*refusal), kExitFailed;
    const platform::Result<ledger::Recorded> recorded = store.append(payment.issueRecord());
    if (!recorded)
        return fail(recorded.reason()), kExitFailed;
    // The confirmation is written only after the append succeeds, and it names the entry either by
    // its id or as waiting to be sent.
    out(QStringLiteral("%1 からの入金 %2 円（振込手数料 %3 円）を %4 として記録しました。\n")
            .arg(command.party, yen(payment.amount), yen(payment.fee), entryText(*recorded))
            .toUtf8());
    return kExitOk;
}

// With --all, the customers are every listed one whose closing falls on command.date. Otherwise
// only the named party is used, and it must be on the list. One MonthlyClosing read for the date
// serves every customer. A failure for one customer sets the exit status to failed and moves on to
// the next customer, so the others are still issued.
int runStatement(const LedgerCommand& command, ledger::LedgerStore& store,
                 const platform::SettingsStore& settings, const std::function<void(const QByteArray&)>& out,
                 const std::function<void(const QString&)>& fail) {
    ledger::CustomerList list(store.rows(), platform::loginName());
    std::vector<ledger::Customer> customers;
    if (command.all) {
        const platform::Result<std::vector<ledger::StoredCustomer>> listed = list.list();
        if (!listed)
            return fail(listed.reason()), kExitFailed;
        for (const ledger::StoredCustomer& stored : *listed) {
            // closingFor must map the date to itself, meaning command.date is one of this
            // customer's closing dates; on any other date the customer is skipped.
            if (stored.customer.closing.closingFor(command.date) == command.date)
                customers.push_back(stored.customer);
        }
    } else {
        const platform::Result<std::optional<ledger::StoredCustomer>> named = list.named(command.party);
        if (!named)
            return fail(named.reason()), kExitFailed;
        if (!*named)
            return fail(QStringLiteral("取引先「%1」は取引先の一覧にありません。締日と支払条件を決めるため、"
                                       "先に取引先に加えてください。")
                            .arg(command.party)),
                   kExitFailed;
        customers.push_back((*named)->customer);
    }
    const platform::Result<accounts::MonthlyClosing> closing =
        accounts::MonthlyClosing::read(store, command.date);
    if (!closing)
        return fail(closing.reason()), kExitFailed;
    const slip::DocumentRules rules = slip::documentRulesUnder(slip::TaxRules::Current, settings);
    const slip::IssuerInfo issuer = slip::readStoredIssuer(settings);
    const slip::BankAccounts bankAccounts = slip::readStoredBankAccounts(settings);
    // The folder is made once, before the loop. If mkpath fails, the command stops before any
    // statement is issued or recorded.
    if (!command.folder.isEmpty() && !QDir().mkpath(command.folder))
        return fail(QStringLiteral("%1: フォルダーを作成できません").arg(command.folder)), kExitFailed;

    // issued counts the statements actually issued. When an entry has no id, this running count
    // stands in for the id in the file name.
    int issued = 0;
    int exit = kExitOk;
    for (const ledger::Customer& customer : customers) {
        // With --all, a customer without notes this month simply gets no invoice.
        if (command.all && !closing->hasOpenNotes(customer, command.date))
            continue;
        const platform::Result<accounts::StatementDraft> draft =
            closing->draft(customer, command.date, rules.rounding);
        if (!draft) {
            fail(draft.reason());
            exit = kExitFailed;
            continue;
        }
        const platform::Result<accounts::IssuedStatement> statement =
            accounts::issueStatement(store, *draft, rules, issuer, bankAccounts);
        if (!statement) {
            fail(QStringLiteral("%1: %2").arg(customer.name, statement.reason()));
            exit = kExitFailed;
            continue;
        }
        ++issued;
        // An explicit file wins. Otherwise, with a folder, the name is built from the date and the
        // id zero-padded to six digits, e.g. id 42 gives 合計請求書_yyyyMMdd_000042.pdf with the date's
        // digits in place of yyyyMMdd.
        QString path = command.file;
        if (path.isEmpty() && !command.folder.isEmpty())
            path = QDir(command.folder)
                       .filePath(QStringLiteral("合計請求書_%1_%2.pdf")
                                     .arg(command.date.toString(QStringLiteral("yyyyMMdd")))
                                     .arg(statement->recorded.id ? statement->recorded.id : issued, 6, 10,
                                          QLatin1Char('0')));
        if (!path.isEmpty()) {
            // By this point the statement is already issued and recorded, so a failed write does
            // not undo it; the message says so and points to export.
            if (const platform::Result<> written = writePdf(path, statement->pdf); !written) {
                fail(written.reason() +
                     QStringLiteral("。合計請求書は発行履歴に記録されています（export で書き出せます）。"));
                exit = kExitFailed;
                continue;
            }
        }
        // Each issued statement gets one tab-separated line: entry, customer, the closing figures,
        // the due date, the note count, and the PDF path or a remark that the PDF is only in the
        // history.
        const accounts::ClosingFigures& f = draft->figures;
        out(QStringLiteral(
                "%1\t%2\t前回御請求額 %3\t御入金額 %4\t繰越金額 %5\t今回御買上額 %6\t今回御請求額 %7\t"
                "お支払期限 %8\t納品書 %9 件\t%10\n")
                .arg(entryText(statement->recorded), tableCell(customer.name), yen(f.previousBilled),
                     yen(f.received), yen(f.carriedForward), yen(f.purchases), yen(f.billed),
                     draft->due.toString(Qt::ISODate), QString::number(draft->notes.size()),
                     path.isEmpty() ? QStringLiteral("（PDF は発行履歴に記録）") : path)
                .toUtf8());
    }
    // The "no customer due" message appears only when --all issued nothing and nothing failed;
    // when something failed, the error lines already explain the empty run.
    if (command.all && issued == 0 && exit == kExitOk)
        out(QStringLiteral("%1 が締日で、合計請求書にまだ載っていない納品書のある取引先はありません。\n")
                .arg(command.date.toString(Qt::ISODate))
                .toUtf8());
    return exit;
}

// Writes a header with the as-of date and the column names, then one row per party. Under each
// party comes an indented row for every invoice that is not Paid; an overdue invoice with
// daysOverdue 12 gets （12 日超過） appended.
QByteArray balancesText(const std::vector<accounts::PartyBalance>& balances, const QDate& asOf) {
    QString text = QStringLiteral("%1 現在\n取引先\t請求額\t入金額\t残高\t期限超過\t前受\n")
                       .arg(asOf.toString(Qt::ISODate));
    for (const accounts::PartyBalance& party : balances) {
        const accounts::CustomerBalance& b = party.balance;
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                    .arg(tableCell(party.party), yen(b.invoiced), yen(b.received), yen(b.balance),
                         yen(b.overdue), yen(b.credit));
        for (const accounts::InvoiceBalance& invoice : b.invoices) {
            if (invoice.status == accounts::InvoiceStatus::Paid)
                continue;
            const QString late = invoice.status == accounts::InvoiceStatus::Overdue
                                     ? QStringLiteral("（%1 日超過）").arg(invoice.daysOverdue)
                                     : QString();
            text += QStringLiteral("  発行記録 %1\t%2\t期限 %3\t請求 %4\t入金 %5\t残 %6\t%7%8\n")
                        .arg(QString::number(invoice.id), invoice.issued.toString(Qt::ISODate),
                             invoice.due.toString(Qt::ISODate), yen(invoice.amount), yen(invoice.paid),
                             yen(invoice.open()), accounts::statusName(invoice.status), late);
        }
    }
    return text.toUtf8();
}

int runBalance(const LedgerCommand& command, ledger::LedgerStore& store,
               const std::function<void(const QByteArray&)>& out,
               const std::function<void(const QString&)>& fail) {
    // Both the customers and the entries must be read before balancesOf can set them against each
    // other; a failure in either stops the command before anything is printed.
    const platform::Result<std::vector<ledger::Customer>> customers = customersOf(store);
    if (!customers)
        return fail(customers.reason()), kExitFailed;
    const platform::Result<std::vector<accounts::AccountEntry>> entries =
        accounts::accountEntries(store.rows());
    if (!entries)
        return fail(entries.reason()), kExitFailed;
    // Without --as-of, the balances are taken as of today's date.
    const QDate asOf = command.asOf.value_or(QDate::currentDate());
    const platform::Result<std::vector<accounts::PartyBalance>> balances =
        accounts::balancesOf(*entries, *customers, asOf);
    if (!balances)
        return fail(balances.reason()), kExitFailed;
    out(command.csv ? accounts::balancesCsv(*balances) : balancesText(*balances, asOf));
    return kExitOk;
}

} // namespace

// Unlike the fail lambda in the other commands, this one returns nothing; each runner pairs it
// with kExitFailed itself.
int runMoneyCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                    const platform::SettingsStore& settings,
                    const std::function<void(const QByteArray&)>& out,
                    const std::function<void(const QString&)>& err) {
    const auto fail = [&](const QString& line) { err(QStringLiteral("perido-ledger: ") + line); };
    // Opened as for recording, so that a ledger without the customers' table gets it.
    const platform::Result<ledger::Opened> opened = store.open(ledger::LedgerStore::Access::Record);
    if (!opened)
        return fail(opened.reason()), kExitFailed;
    // main routes only Pay, Statement and Balance here, so the default case is reached only by a
    // caller that passes some other action.
    switch (command.action) {
    case LedgerAction::Pay:
        return runPay(command, store, out, fail);
    case LedgerAction::Statement:
        return runStatement(command, store, settings, out, fail);
    case LedgerAction::Balance:
        return runBalance(command, store, out, fail);
    default:
        return kExitUsage;
    }
}

} // namespace ledgertool
