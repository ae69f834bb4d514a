/*
 * Builds the record of one issued document from its slip, tax rules, printed page and PDF, and
 * appends such records through a LedgerStore. IssueRecorder opens the store for recording at the
 * first call of any public method and not again once that succeeds. Notices from opening reach the
 * caller of record() directly or, when opening happened in an earlier query, through
 * pendingNotice_, which the next open takes. record() gathers the set-aside, queued and
 * waiting-entry notices into one text and tells the queued notice at most once per recorder.
 */
#include "ledger/IssueRecorder.h"

#include "calc/NumberSyntax.h"
#include "calc/TaxBreakdown.h"
#include "documents/DocumentPage.h"
#include "documents/QualifiedInvoice.h"
#include "files/SlipFile.h"
#include "ledger/DuplicateNumberCheck.h"
#include "ledger/LedgerStore.h"
#include "ledger/SlipDate.h"
#include "ledger/WaitingEntries.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <cmath>
#include <utility>

namespace ledger {

using documents::DocumentKind;
using slip::SlipField;

namespace {

// Rounds the parsed amount to the nearest yen, halves away from zero: 1234.5 becomes 1235.
// Unparsable text leaves the total empty.
std::optional<qint64> yen(const QString& text) {
    const std::optional<double> amount = calc::parseNumber(text);
    if (!amount)
        return std::nullopt;
    return std::llround(*amount);
}

} // namespace

IssueRecord issueRecordOf(DocumentKind kind, const slip::Slip& slip, const slip::DocumentRules& rules,
                          const documents::DocumentPage& page, const QByteArray& pdf, const QString& slipPath,
                          const QDateTime& now) {
    IssueRecord record;
    // issuedAt is kept in UTC and issuedDate is the local calendar day: 23:30 UTC on 30 March is
    // 31 March in UTC+9.
    record.issuedAt = now.toUTC();
    record.issuedDate = now.toLocalTime().date();
    record.kind = kind;
    const QString year = slip.text(SlipField::年);
    const QString month = slip.text(SlipField::月);
    const QString day = slip.text(SlipField::日);
    record.slipDate = slipDate(year, month, day);
    record.slipDateText = slipDateText(year, month, day);
    record.slipNumber = slip.text(SlipField::伝票番号);
    record.party = slip.text(SlipField::発行先);
    record.honorific = slip.text(SlipField::敬称);
    // The vouchers add up their own five lines: their amount is the one they print.
    const documents::PageItem* voucherTotal =
        kind == DocumentKind::DepositSlip || kind == DocumentKind::PaymentSlip
            ? page.find(QStringLiteral("税込合計金額1"))
            : nullptr;
    // For deposit and payment slips the printed item's text is used; when the page lacks that
    // item, or for any other kind, the slip's own total field is used.
    record.total = voucherTotal ? yen(voucherTotal->text) : yen(slip.text(SlipField::税込合計金額));
    // The same breakdown the documents print, rounded as the slip was computed.
    if (const std::optional<calc::TaxBreakdown> breakdown =
            calc::slipTaxBreakdown(slip, rules.rounding, rules.rules)) {
        for (const calc::RateShare& share : breakdown->rates)
            record.rates.push_back({share.rateText, std::llround(share.total), std::llround(share.tax)});
        record.nonTaxable = std::llround(breakdown->nonTaxable);
        record.taxInclusive = breakdown->taxIncluded;
    }
    // Only TaxRules::Current is stored as "current"; every other value is stored as "seed".
    record.rules =
        rules.rules == slip::TaxRules::Current ? QStringLiteral("current") : QStringLiteral("seed");
    // The number the document carries: none where it printed none (a slip of another
    // company, the vouchers), whatever the settings hold.
    const documents::PageItem* number = page.find(QStringLiteral("登録番号"));
    // All three must hold: the page printed the item, the rules are qualified and the kind carries
    // a number; otherwise an empty text is recorded.
    record.registrationNumber = number && rules.qualified() && documents::carriesRegistrationNumber(kind)
                                    ? rules.registrationNumber
                                    : QString();
    record.slipFile = files::slipFileBytes(slipPath, slip);
    record.pdf = pdf;
    return record;
}

platform::Result<> IssueRecorder::open(QString& notice) {
    // A pending notice is taken first, so it is told once even when the ledger is already open.
    notice = std::exchange(pendingNotice_, QString());
    if (opened_)
        return {};
    const auto tell = [&](const QString& text) {
        notice += (notice.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    };
    // On failure opened_ stays false, so the next call tries opening again.
    const platform::Result<Opened> open = store_.open(LedgerStore::Access::Record);
    if (!open)
        return platform::Failure{open.reason()};
    // A set-aside notice is told instead of the chain notice, never both.
    if (!open->setAside.isEmpty())
        tell(setAsideNotice(open->setAside));
    else if (const QString chain = chainNotice(open->chain); !chain.isEmpty())
        tell(chain);
    for (const QString& path : open->madePrivate)
        tell(madePrivateNotice(path));
    opened_ = true;
    return {};
}

platform::Result<std::optional<LedgerEntry>> IssueRecorder::earlierWithSameNumber(const IssueRecord& record) {
    QString notice;
    const platform::Result<> opened = open(notice);
    // notice already holds the earlier pending text, so keeping all of it here loses nothing until
    // record() or another query takes it.
    pendingNotice_ = notice;
    if (!opened)
        return platform::Failure{opened.reason()};
    return DuplicateNumberCheck(store_).earlier(record);
}

platform::Result<QString> IssueRecorder::takeNumber(documents::DocumentKind kind, const QDate& slipDate) {
    QString notice;
    const platform::Result<> opened = open(notice);
    pendingNotice_ = notice;
    if (!opened)
        return platform::Failure{opened.reason()};
    return store_.takeNumber(kind, slipDate);
}

platform::Result<std::optional<StoredCustomer>> IssueRecorder::customerNamed(const QString& name) {
    QString notice;
    const platform::Result<> opened = open(notice);
    pendingNotice_ = notice;
    if (!opened)
        return platform::Failure{opened.reason()};
    return CustomerList(store_.rows(), QString()).named(name);
}

RecordOutcome IssueRecorder::record(const IssueRecord& record) {
    RecordOutcome outcome;
    const auto tell = [&](const QString& text) {
        outcome.notice += (outcome.notice.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    };
    // Opening writes straight into outcome.notice, so its notices come back even when opening
    // fails.
    if (const platform::Result<> opened = open(outcome.notice); !opened) {
        outcome.id = platform::Failure{opened.reason()};
        return outcome;
    }
    const platform::Result<Recorded> appended = store_.append(record);
    if (appended && !appended->setAside.isEmpty())
        tell(setAsideNotice(appended->setAside));
    // busy takes precedence over refused, which takes precedence over the plain queued notice.
    if (appended && appended->queued && !toldQueued_) {
        // Once a run: a batch made while the server is away would otherwise say it each time.
        tell(appended->busy      ? busyQueuedNotice()
             : appended->refused ? refusedQueuedNotice()
                                 : queuedNotice());
        if (!appended->queuedReason.isEmpty())
            outcome.notice += QStringLiteral("\n理由: ") + appended->queuedReason;
        toldQueued_ = true;
    }
    // Waiting-entry notices are collected even when the append failed.
    if (WaitingEntries* waiting = store_.waitingEntries())
        for (const QString& line : waiting->takeNotices())
            tell(line);
    outcome.id = appended ? platform::Result<qint64>(appended->id) : platform::Failure{appended.reason()};
    return outcome;
}

} // namespace ledger
