#pragma once

#include "accounts/AccountEntries.h"
#include "accounts/ClosingFigures.h"
#include "accounts/PaymentRecord.h"
#include "accounts/StatementRecord.h"
#include "documents/StatementPage.h"
#include "ledger/Customer.h"
#include "ledger/LedgerEntry.h"
#include "ledger/LedgerStore.h"
#include "platform/Result.h"
#include "slip/BankAccount.h"
#include "slip/IssuerInfo.h"
#include "slip/TaxRules.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

namespace accounts {

// The month's invoice one customer would be sent for one closing period.
struct StatementDraft {
    ledger::Customer customer;
    QDate periodStart;
    QDate closing;
    QDate due;
    std::vector<ledger::LedgerEntry> notes; // by slip date, then as recorded
    std::optional<qint64> previous;         // the month's invoice before, when there is one
    ClosingFigures figures;

    StatementRecord record() const;
    // The document's content under the rules, with the issuer block and the accounts paid into.
    documents::StatementContent content(const slip::DocumentRules& rules, const slip::IssuerInfo& issuer,
                                        const slip::BankAccounts& accounts) const;
    // The ledger's entry for the document issued as pdf.
    ledger::IssueRecord issueRecord(const slip::DocumentRules& rules, const QByteArray& pdf,
                                    const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
};

// A month's invoice issued: where it went in the ledger and the PDF made.
struct IssuedStatement {
    ledger::Recorded recorded;
    QByteArray pdf;
};

// What the ledger holds for closing a month: the delivery notes of the weeks before a
// closing date, not voided, with those already on a month's invoice that is not voided
// set apart; the months' invoices and the payments before, to carry the balance. Read
// once for every customer closing on that date.
class MonthlyClosing {
public:
    // The store is open.
    static platform::Result<MonthlyClosing> read(ledger::LedgerStore& store, const QDate& closing);

    // The invoice for the customer's period closing on closing: the delivery notes to the
    // customer (by name) dated in the period and on no other month's invoice, the invoice
    // before and what was paid since, the figures over them. A date that is not one of the
    // customer's closing dates, or a period without such notes, is refused.
    platform::Result<StatementDraft> draft(const ledger::Customer& customer, const QDate& closing,
                                           slip::TaxRounding rounding) const;
    // Whether the customer's period closing on closing has delivery notes no month's
    // invoice holds yet (what draft would put on one).
    bool hasOpenNotes(const ledger::Customer& customer, const QDate& closing) const;
    // The counterparties with delivery notes up to the closing date that no month's invoice
    // holds yet, in the order of their names.
    QStringList partiesWithOpenNotes() const;

private:
    std::vector<ledger::LedgerEntry> openNotes(const ledger::Customer& customer, const QDate& periodStart,
                                               const QDate& closing) const;

    QHash<QString, std::vector<ledger::LedgerEntry>> notes_;
    QHash<QString, std::vector<std::pair<qint64, StatementRecord>>> statements_;
    QHash<QString, std::vector<PaymentRecord>> payments_;
    std::set<qint64> covered_;
};

// Builds the pages, makes the PDF and records it in the ledger (opened for recording).
platform::Result<IssuedStatement> issueStatement(ledger::LedgerStore& store, const StatementDraft& draft,
                                                 const slip::DocumentRules& rules,
                                                 const slip::IssuerInfo& issuer,
                                                 const slip::BankAccounts& accounts);

} // namespace accounts
