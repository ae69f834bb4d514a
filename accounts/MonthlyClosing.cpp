/*
 * Prepares and issues a customer's monthly invoice from what the ledger holds.
 * MonthlyClosing::read loads, once per closing date, the unvoided delivery notes of the month
 * before it, grouped by party name. It also loads the ids already on an unvoided monthly invoice
 * and each party's invoices and payments. draft picks a customer's open notes in the period, finds
 * the latest earlier invoice and the payments since then, and has closingFigures compute the
 * amounts. StatementDraft turns the result into a stored record, page content and a ledger entry,
 * and issueStatement renders the PDF and appends that entry to the store.
 */
#include "accounts/MonthlyClosing.h"

#include "documents/PdfDocument.h"

#include <algorithm>

namespace accounts {

namespace {

// Year, month and day without leading zeros, each followed by 年, 月 or 日, as the refusal messages
// show a date.
QString dateText(const QDate& date) {
    return QStringLiteral("%1年%2月%3日")
        .arg(QString::number(date.year()), QString::number(date.month()), QString::number(date.day()));
}

} // namespace

// Keeps the period, the carried amounts and the notes' ids; issueRecord stores this as the entry's
// slip file, and read() later takes the covered ids and the previous billed amount from it.
StatementRecord StatementDraft::record() const {
    StatementRecord record;
    record.periodStart = periodStart;
    record.closing = closing;
    record.due = due;
    record.previousBilled = figures.previousBilled;
    record.received = figures.received;
    record.carriedForward = figures.carriedForward;
    record.billed = figures.billed;
    for (const ledger::LedgerEntry& note : notes)
        record.notes.push_back(note.id);
    return record;
}

documents::StatementContent StatementDraft::content(const slip::DocumentRules& rules,
                                                    const slip::IssuerInfo& issuer,
                                                    const slip::BankAccounts& accounts) const {
    // Rates are compared as numbers, so a rate's text counts as the reduced rate whatever its
    // form.
    const QString reduced = QString::number(slip::kReducedRate);
    documents::StatementContent content;
    content.issuer = issuer;
    content.registrationNumber = rules.registrationNumber;
    content.accounts = accounts;
    content.customer = customer.name;
    content.honorific = customer.honorific;
    content.periodStart = periodStart;
    content.closing = closing;
    content.due = due;
    content.previousBilled = figures.previousBilled;
    content.received = figures.received;
    content.carriedForward = figures.carriedForward;
    content.purchases = figures.purchases;
    content.tax = figures.tax;
    content.nonTaxable = figures.nonTaxable;
    content.taxInclusive = figures.taxInclusive;
    content.billed = figures.billed;
    for (const MonthRate& rate : figures.rates)
        content.rates.push_back(
            {rate.rate, rate.taxable, rate.tax, rate.rate.toDouble() == reduced.toDouble()});
    for (const ledger::LedgerEntry& note : notes) {
        documents::StatementLine line;
        // draft only holds notes with a slip date; a missing total shows as 0.
        line.date = note.slipDate.value_or(QDate());
        line.slipNumber = note.slipNumber;
        line.amount = note.total.value_or(0);
        for (const ledger::RateTotal& share : note.rates) {
            if (share.rate.toDouble() == reduced.toDouble())
                line.reducedAmount += note.taxInclusive ? share.taxable : share.taxable + share.tax;
        }
        content.lines.push_back(line);
    }
    return content;
}

ledger::IssueRecord StatementDraft::issueRecord(const slip::DocumentRules& rules, const QByteArray& pdf,
                                                const QDateTime& now) const {
    ledger::IssueRecord record;
    // issuedAt is kept in UTC, while issuedDate is the calendar day in local time.
    record.issuedAt = now.toUTC();
    record.issuedDate = now.toLocalTime().date();
    record.kind = documents::DocumentKind::MonthlyInvoice;
    record.slipDate = closing;
    record.slipDateText = closing.toString(Qt::ISODate);
    record.party = customer.name;
    record.honorific = customer.honorific;
    // The month's purchases: what the balance carried from before was already billed.
    record.total = figures.purchases;
    for (const MonthRate& rate : figures.rates)
        record.rates.push_back({rate.rate, rate.taxable, rate.tax});
    record.nonTaxable = figures.nonTaxable;
    record.taxInclusive = figures.taxInclusive;
    // The month's invoice exists under today's rules only.
    record.rules = QStringLiteral("current");
    record.registrationNumber = rules.registrationNumber;
    // this-> reaches the member function, because record names the local IssueRecord here.
    record.slipFile = this->record().stored();
    record.pdf = pdf;
    return record;
}

platform::Result<MonthlyClosing> MonthlyClosing::read(ledger::LedgerStore& store, const QDate& closing) {
    MonthlyClosing result;
    ledger::LedgerFilter filter;
    // No period is longer than the month before its closing date.
    filter.slipFrom = closing.addMonths(-1);
    filter.slipTo = closing;
    filter.kind = documents::DocumentKind::DeliveryNote;
    const platform::Result<std::vector<ledger::LedgerEntry>> notes =
        store.query(filter, {ledger::LedgerColumn::SlipDate, true});
    if (!notes)
        return platform::Failure{notes.reason()};
    for (const ledger::LedgerEntry& note : *notes) {
        // Voided notes are dropped here, so no draft can list them.
        if (!note.voided())
            result.notes_[note.party].push_back(note);
    }
    // This reads every party's entries of all dates, because an earlier invoice may cover a note
    // and the previous invoice may be months back.
    const platform::Result<std::vector<AccountEntry>> entries = accountEntries(store.rows());
    if (!entries)
        return platform::Failure{entries.reason()};
    for (const AccountEntry& entry : *entries) {
        if (entry.kind == documents::DocumentKind::MonthlyInvoice) {
            platform::Result<StatementRecord> record = StatementRecord::read(entry.id, entry.record);
            if (!record)
                return platform::Failure{record.reason()};
            // Notes of every unvoided invoice are collected, whatever its party.
            result.covered_.insert(record->notes.begin(), record->notes.end());
            result.statements_[entry.party].emplace_back(entry.id, std::move(*record));
        } else if (entry.kind == documents::DocumentKind::PaymentReceived) {
            ledger::LedgerEntry columns;
            columns.id = entry.id;
            columns.slipDate = entry.date;
            columns.party = entry.party;
            columns.total = entry.total;
            platform::Result<PaymentRecord> payment = PaymentRecord::of(columns, entry.record);
            if (!payment)
                return platform::Failure{payment.reason()};
            result.payments_[entry.party].push_back(std::move(*payment));
        }
    }
    return result;
}

platform::Result<StatementDraft> MonthlyClosing::draft(const ledger::Customer& customer, const QDate& closing,
                                                       slip::TaxRounding rounding) const {
    // closingFor maps a date to the closing of its period; a date that maps to a different one is
    // not a closing date of this customer.
    if (customer.closing.closingFor(closing) != closing)
        return platform::Failure{QStringLiteral("%1 は %2 の締日（%3）ではありません。")
                                     .arg(dateText(closing), customer.name, customer.closing.text())};
    StatementDraft draft;
    draft.customer = customer;
    draft.closing = closing;
    draft.periodStart = customer.closing.periodStart(closing);
    draft.due = customer.terms.dueDate(closing);
    draft.notes = openNotes(customer, draft.periodStart, closing);
    if (draft.notes.empty())
        return platform::Failure{
            QStringLiteral("%1 の %2～%3 の納品書で、まだ合計請求書に載っていないものはありません。")
                .arg(customer.name, dateText(draft.periodStart), dateText(closing))};

    // The month's invoice before this one, and what was paid since it closed.
    const StatementRecord* previous = nullptr;
    // This keeps the latest invoice closing strictly before this one; with >=, the later listed of
    // two equal closings wins.
    if (const auto statements = statements_.constFind(customer.name); statements != statements_.cend()) {
        for (const auto& [id, record] : *statements) {
            if (record.closing < closing && (!previous || record.closing >= previous->closing)) {
                previous = &record;
                draft.previous = id;
            }
        }
    }
    // Payments count from the day after the previous invoice closed, or from the period's start
    // when there is none; each adds its amount and the fee the customer deducted.
    const QDate paidFrom = previous ? previous->closing.addDays(1) : draft.periodStart;
    qint64 received = 0;
    for (const PaymentRecord& payment : payments_.value(customer.name)) {
        if (payment.date >= paidFrom && payment.date <= closing)
            received += payment.amount + payment.fee;
    }
    platform::Result<ClosingFigures> figures =
        closingFigures(previous ? previous->billed : 0, received, draft.notes, rounding);
    if (!figures)
        return platform::Failure{figures.reason()};
    draft.figures = std::move(*figures);
    return draft;
}

std::vector<ledger::LedgerEntry> MonthlyClosing::openNotes(const ledger::Customer& customer,
                                                           const QDate& periodStart,
                                                           const QDate& closing) const {
    std::vector<ledger::LedgerEntry> open;
    // The date test uses the customer's own period, which may be shorter than the month that
    // read() loaded.
    if (const auto notes = notes_.constFind(customer.name); notes != notes_.cend()) {
        for (const ledger::LedgerEntry& note : *notes) {
            if (note.slipDate && *note.slipDate >= periodStart && *note.slipDate <= closing &&
                !covered_.contains(note.id))
                open.push_back(note);
        }
    }
    return open;
}

bool MonthlyClosing::hasOpenNotes(const ledger::Customer& customer, const QDate& closing) const {
    // This is false for a date that is not one of the customer's closing dates, where draft would
    // refuse.
    return customer.closing.closingFor(closing) == closing &&
           !openNotes(customer, customer.closing.periodStart(closing), closing).empty();
}

QStringList MonthlyClosing::partiesWithOpenNotes() const {
    QStringList parties;
    for (auto it = notes_.cbegin(); it != notes_.cend(); ++it) {
        // Unlike openNotes, no period is checked: any loaded note not covered counts, undated ones
        // included.
        if (std::any_of(it->begin(), it->end(),
                        [&](const ledger::LedgerEntry& note) { return !covered_.contains(note.id); }))
            parties << it.key();
    }
    parties.sort();
    return parties;
}

platform::Result<IssuedStatement> issueStatement(ledger::LedgerStore& store, const StatementDraft& draft,
                                                 const slip::DocumentRules& rules,
                                                 const slip::IssuerInfo& issuer,
                                                 const slip::BankAccounts& accounts) {
    documents::PdfDocument pdf(QStringLiteral("合計請求書 - ") + draft.customer.name);
    for (const documents::DocumentPage& page :
         documents::buildStatementPages(draft.content(rules, issuer, accounts))) {
        // On any failed page or finish, nothing is appended to the store.
        if (!pdf.addPage(page))
            return platform::Failure{pdf.error()};
    }
    const std::optional<QByteArray> bytes = pdf.finish();
    if (!bytes)
        return platform::Failure{pdf.error()};
    // issueRecord takes its default now, the current time; the same bytes go into the entry and
    // back to the caller.
    platform::Result<ledger::Recorded> recorded = store.append(draft.issueRecord(rules, *bytes));
    if (!recorded)
        return platform::Failure{recorded.reason()};
    return IssuedStatement{std::move(*recorded), *bytes};
}

} // namespace accounts
