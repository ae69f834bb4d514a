#include "documents/QualifiedInvoice.h"

#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "platform/Prompter.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <optional>

namespace documents {

using slip::SlipField;

namespace {

constexpr double kSummaryPoints = 8.25;

QString registrationText(const slip::DocumentRules& rules) {
    return QStringLiteral("登録番号 ") + rules.registrationNumber;
}

std::optional<double> amountIn(const slip::Slip& slip, SlipField field) {
    return calc::parseNumber(slip.text(field));
}

} // namespace

QString perRateSummary(const slip::Slip& slip) {
    // The tax and the total are amounts only when the calculation ran through.
    const std::optional<double> tax = amountIn(slip, SlipField::消費税);
    const std::optional<double> total =
        amountIn(slip, slip.tax1() ? SlipField::税込合計金額 : SlipField::小計);
    if (!tax || !total)
        return {};
    double nonTaxable = 0;
    bool anyNonTaxable = false;
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        if (!slip.check(n))
            continue;
        if (const std::optional<double> amount = amountIn(slip, slip::合計(n))) {
            nonTaxable += *amount;
            anyNonTaxable = true;
        }
    }
    QString text =
        slip.text(SlipField::税率) + QStringLiteral("%対象 ") + calc::formatAmount(*total - nonTaxable) +
        (slip.tax1() ? QStringLiteral("円(税込)  内消費税 ") : QStringLiteral("円(税抜)  消費税 ")) +
        slip.text(SlipField::消費税) + QStringLiteral("円");
    if (anyNonTaxable)
        text += QStringLiteral("  対象外 ") + calc::formatAmount(nonTaxable) + QStringLiteral("円");
    return text;
}

void addQualifiedInvoiceItems(DocumentPage& page, Layout layout, const slip::Slip& slip,
                              const slip::DocumentRules& rules) {
    if (!rules.qualified())
        return;
    const bool print = layout == Layout::Print;
    // Under the person in charge, the last line of the issuer block; on screen the box
    // ends where the framed total begins.
    // Copies: adding items may move the page's items.
    const PageItem person = page.item(QStringLiteral("発行者"));
    const PageItem lastRow = page.item(QStringLiteral("商品名10"));
    const PageItem lastRemark = page.item(QStringLiteral("備考2"));
    const PageItem amount = page.item(QStringLiteral("合計1"));
    page.addText(QStringLiteral("登録番号"), person.left, person.top + (print ? 300 : 255), person.width,
                 print ? 255 : 225, registrationText(rules));

    const QString summary = perRateSummary(slip);
    if (summary.isEmpty())
        return;
    // Print: in the band between the item table and the totals block, ending where the
    // amounts end. Screen: that band is too narrow, so below the remarks block.
    const int right = amount.left + amount.width;
    const int top = print ? lastRow.top + 255 : lastRemark.top + 300;
    PageItem& item = page.addAutoWidth(QStringLiteral("税率別内訳"), right, top, 225, summary);
    item.pointSize = kSummaryPoints;
    item.align = TextAlign::Right;
}

void addQualifiedReceiptItems(DocumentPage& page, const slip::IssuerInfo& issuer,
                              const slip::DocumentRules& rules) {
    if (!rules.qualified())
        return;
    // Above the signature rule, on the background picture like every slip value.
    page.addText(QStringLiteral("発行会社"), 3960, 5880, 6840, 255, issuer.company).transparent = true;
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
