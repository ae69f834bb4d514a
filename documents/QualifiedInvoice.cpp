#include "documents/QualifiedInvoice.h"

#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "calc/TaxBreakdown.h"
#include "platform/Prompter.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace documents {

using slip::SlipField;

namespace {

constexpr double kSummaryPoints = 8.25;
// Two lines of the summary below the screen layout's remarks.
constexpr int kTwoLinesHeight = 345;

QString registrationText(const slip::DocumentRules& rules) {
    return QStringLiteral("登録番号 ") + rules.registrationNumber;
}

std::optional<double> amountIn(const slip::Slip& slip, SlipField field) {
    return calc::parseNumber(slip.text(field));
}

} // namespace

QStringList perRateSummaryLines(const slip::Slip& slip, slip::TaxRounding rounding) {
    const std::optional<calc::TaxBreakdown> breakdown = calc::slipTaxBreakdown(slip, rounding);
    if (!breakdown)
        return {};
    std::vector<calc::RateShare> shares = breakdown->rates;
    const bool anyReduced =
        std::any_of(shares.begin(), shares.end(), [](const calc::RateShare& share) { return share.reduced; });
    // A slip of one rate names it even when only non-taxable lines have amounts.
    if (shares.empty())
        shares.push_back({0, slip.text(SlipField::税率), false, 0, 0});
    const QString kind =
        slip.tax1() ? QStringLiteral("円(税込)  内消費税 ") : QStringLiteral("円(税抜)  消費税 ");
    QStringList rates;
    for (const calc::RateShare& share : shares)
        rates << (share.reduced ? QStringLiteral("※") : QString()) + share.rateText +
                     QStringLiteral("%対象 ") + calc::formatAmount(share.total) + kind +
                     calc::formatAmount(share.tax) + QStringLiteral("円");
    const QString nonTaxable =
        breakdown->anyNonTaxable
            ? QStringLiteral("対象外 ") + calc::formatAmount(breakdown->nonTaxable) + QStringLiteral("円")
            : QString();
    if (!anyReduced) {
        if (!nonTaxable.isEmpty())
            rates << nonTaxable;
        return {rates.join(QStringLiteral("  "))};
    }
    QString legend = QStringLiteral("※は軽減税率対象");
    if (!nonTaxable.isEmpty())
        legend += QStringLiteral("  ") + nonTaxable;
    return {rates.join(QStringLiteral("  ")), legend};
}

QString perRateSummary(const slip::Slip& slip, slip::TaxRounding rounding) {
    return perRateSummaryLines(slip, rounding).join(QLatin1Char('\n'));
}

QString perRateSummary(const slip::Slip& slip) {
    return perRateSummary(slip, slip::TaxRounding::HalfUp);
}

void addQualifiedInvoiceItems(DocumentPage& page, Layout layout, const slip::Slip& slip,
                              const slip::DocumentRules& rules, const slip::IssuerInfo& issuer) {
    const bool print = layout == Layout::Print;
    if (rules.qualified() && slip.tax1()) {
        if (PageItem* taxRow = page.find(QStringLiteral("Label22")))
            taxRow->text = QStringLiteral("内消費税額");
    }
    // Copies: adding items may move the page's items.
    const PageItem person = page.item(QStringLiteral("発行者"));
    const PageItem lastRow = page.item(QStringLiteral("商品名10"));
    const PageItem lastRemark = page.item(QStringLiteral("備考2"));
    const PageItem amount = page.item(QStringLiteral("合計1"));
    // Under the person in charge, the last line of the issuer block; on screen the box
    // ends where the framed total begins.
    if (rules.qualified() && rules.numberBelongsTo(issuer.company))
        page.addText(QStringLiteral("登録番号"), person.left, person.top + (print ? 300 : 255), person.width,
                     print ? 255 : 225, registrationText(rules));

    if (!rules.qualified() && !slip.hasReducedLine())
        return;
    const QStringList summary = perRateSummaryLines(slip, rules.rounding);
    if (summary.isEmpty())
        return;
    // Print: in the band between the item table and the totals block, ending where the
    // amounts end. Screen: that band is too narrow, so below the remarks block.
    const int right = amount.left + amount.width;
    const int top = print ? lastRow.top + 255 : lastRemark.top + 300;
    if (summary.size() == 1 || print) {
        PageItem& item = page.addAutoWidth(QStringLiteral("税率別内訳"), right, top, 225, summary.first());
        item.pointSize = kSummaryPoints;
        item.align = TextAlign::Right;
    }
    if (summary.size() == 1)
        return;
    if (print) {
        // The band holds one line: what the ※ means and the non-taxable total go left of
        // the totals block, between the tax note and the x legend.
        const PageItem taxNote = page.item(QStringLiteral("tax1"));
        const PageItem xLegend = page.item(QStringLiteral("Label24"));
        const int noteTop = std::max(taxNote.top + taxNote.height, xLegend.top - 255);
        PageItem& note = page.addText(QStringLiteral("税率別内訳注記"), taxNote.left, noteTop, taxNote.width,
                                      std::min(225, xLegend.top - noteTop), summary.at(1));
        note.pointSize = kSummaryPoints;
        return;
    }
    // On screen the room below the remarks holds both lines, one em apart.
    PageItem& item = page.addText(QStringLiteral("税率別内訳"), 600, top, right - 600, kTwoLinesHeight,
                                  summary.join(QLatin1Char('\n')));
    item.pointSize = kSummaryPoints;
    item.align = TextAlign::Right;
}

QString receiptSummary(const slip::Slip& slip, const slip::DocumentRules& rules) {
    if (!rules.qualified() && !slip.hasReducedLine())
        return {};
    const QStringList summary = perRateSummaryLines(slip, rules.rounding);
    if (summary.isEmpty())
        return {};
    return (QStringList{kReceiptIncludesTax} + summary).join(QLatin1Char('\n'));
}

void addQualifiedReceiptItems(DocumentPage& page, const slip::Slip& slip, const slip::IssuerInfo& issuer,
                              const slip::DocumentRules& rules) {
    const QString summary = receiptSummary(slip, rules);
    if (!summary.isEmpty()) {
        // Right of the stamp box, under the acknowledgement: one line a summary line.
        const int lines = static_cast<int>(summary.count(QLatin1Char('\n'))) + 1;
        PageItem& item =
            page.addText(QStringLiteral("税率別内訳"), 3960, 4920, 6840, 165 * lines + 60, summary);
        item.pointSize = kSummaryPoints;
        item.transparent = true;
    }
    if (!rules.qualified())
        return;
    // Above the signature rule, on the background picture like every slip value.
    page.addText(QStringLiteral("発行会社"), 3960, 5880, 6840, 255, issuer.company).transparent = true;
    if (rules.numberBelongsTo(issuer.company))
        page.addText(QStringLiteral("登録番号"), 3960, 6240, 6840, 255, registrationText(rules)).transparent =
            true;
}

bool carriesRegistrationNumber(DocumentKind kind) {
    return kind != DocumentKind::DepositSlip && kind != DocumentKind::PaymentSlip;
}

void UnqualifiedNotice::tellOnce(platform::Prompter& prompter, const slip::DocumentRules& rules) {
    if (told_ || rules.rules != slip::TaxRules::Current || rules.qualified())
        return;
    told_ = true;
    prompter.tell(QStringLiteral("登録番号が設定されていないため、印刷する書類は適格請求書になりません。\n"
                                 "発行者情報で登録番号（T と13桁の数字）を記録すると、請求書などに登録番号と"
                                 "税率ごとの内訳が印字されます。"),
                  platform::MessageIcon::Information, QStringLiteral("印刷"));
}

} // namespace documents
