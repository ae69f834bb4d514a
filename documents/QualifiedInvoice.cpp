#include "documents/QualifiedInvoice.h"

#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "calc/TaxBreakdown.h"
#include "documents/PageRenderer.h"
#include "documents/PieceFit.h"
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
// A rule's half-width and a hair: text boxes keep this far from the frames around them.
constexpr int kRuleGap = 15;
// The print layouts' item table and totals block start at these x positions; the screen
// summary at the remarks' caption.
constexpr int kTableLeft = 120;
constexpr int kTotalsLeft = 3600;
constexpr int kScreenSummaryLeft = 600;
// The rates, the legend and the non-taxable total share the print band down to this
// size; below it the legend and the non-taxable total go beside the totals instead.
constexpr double kBandSmallest = 7.0;
// The receipt's issuer company line.
constexpr int kReceiptCompanyTop = 5880;

QString registrationText(const slip::DocumentRules& rules) {
    return QStringLiteral("登録番号 ") + rules.registrationNumber;
}

std::optional<double> amountIn(const slip::Slip& slip, SlipField field) {
    return calc::parseNumber(slip.text(field));
}

// The summary's pieces, each kept whole on a line: one per rate, then what the ※ means
// and the non-taxable total.
struct SummaryParts {
    QStringList rates;
    QString legend;
    QString nonTaxable;
};

std::optional<SummaryParts> summaryParts(const slip::Slip& slip, slip::TaxRounding rounding,
                                         slip::TaxRules rules) {
    const std::optional<calc::TaxBreakdown> breakdown = calc::slipTaxBreakdown(slip, rounding, rules);
    if (!breakdown)
        return std::nullopt;
    std::vector<calc::RateShare> shares = breakdown->rates;
    const bool anyReduced =
        std::any_of(shares.begin(), shares.end(), [](const calc::RateShare& share) { return share.reduced; });
    // A slip of one rate names it even when only non-taxable lines have amounts.
    if (shares.empty())
        shares.push_back({0, slip.text(SlipField::税率), false, 0, 0});
    const QString kind =
        slip.tax1() ? QStringLiteral("円(税込)  内消費税 ") : QStringLiteral("円(税抜)  消費税 ");
    SummaryParts parts;
    for (const calc::RateShare& share : shares)
        parts.rates << (share.reduced ? QStringLiteral("※") : QString()) + share.rateText +
                           QStringLiteral("%対象 ") + calc::formatAmount(share.total) + kind +
                           calc::formatAmount(share.tax) + QStringLiteral("円");
    if (breakdown->anyNonTaxable)
        parts.nonTaxable =
            QStringLiteral("対象外 ") + calc::formatAmount(breakdown->nonTaxable) + QStringLiteral("円");
    if (anyReduced)
        parts.legend = QStringLiteral("※は軽減税率対象");
    return parts;
}

// What follows the rates: the legend, then the non-taxable total.
QStringList tailOf(const SummaryParts& parts) {
    QStringList tail;
    if (!parts.legend.isEmpty())
        tail << parts.legend;
    if (!parts.nonTaxable.isEmpty())
        tail << parts.nonTaxable;
    return tail;
}

// The summary's pieces, two blanks apart, from the summary's own size down to smallest.
bool fitPieces(PageItem& item, const QStringList& head, const QStringList& pieces, double smallest) {
    return documents::fitPieces(item, head, {pieces}, QStringLiteral("  "), kSummaryPoints, smallest);
}

// The pieces from the front that the item holds whole at a readable size, as many as
// it takes; none leaves it empty.
int fitLeading(PageItem& item, const QStringList& pieces) {
    for (qsizetype count = pieces.size(); count > 0; --count)
        if (fitPieces(item, {}, pieces.mid(0, count), kSmallestReadablePoints))
            return static_cast<int>(count);
    item.text.clear();
    return 0;
}

PageItem summaryItem(const QString& name, int left, int top, int width, int height) {
    PageItem item;
    item.name = name;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    item.align = TextAlign::Right;
    return item;
}

// The item on the page when it holds anything.
void addSummaryItem(DocumentPage& page, const PageItem& item) {
    if (item.text.isEmpty())
        return;
    PageItem& added = page.addText(item.name, item.left, item.top, item.width, item.height, item.text);
    added.pointSize = item.pointSize;
    added.align = item.align;
}

// Under today's rules the tax row names the one rate the slip is taxed at, an all-8 %
// slip included, and no rate when there are several: the summary gives each.
void nameTheRate(DocumentPage& page, Layout layout, const std::vector<calc::RateShare>& rates) {
    PageItem* rate = page.find(QStringLiteral("税率"));
    if (!rate || rates.empty())
        return;
    if (rates.size() > 1) {
        rate->text.clear();
        return;
    }
    rate->text = (layout == Layout::Screen ? QStringLiteral("( 税率 ") : QStringLiteral("(税率 ")) +
                 rates.front().rateText + QStringLiteral("%)");
}

// The summary under today's rules, whole at every amount. Print: the rates in the band
// between the item table and the totals block, from the table's left edge to where the
// amounts end; when they and the rest do not all hold there at a readable size, what
// the ※ means and the non-taxable total go left of the totals block, under the tax note.
// Screen: below the remarks, above the rule over the buttons, wrapped over two lines.
void addTodaysSummary(DocumentPage& page, Layout layout, const SummaryParts& parts) {
    const bool print = layout == Layout::Print;
    const PageItem lastRow = page.item(QStringLiteral("商品名10"));
    const PageItem lastRemark = page.item(QStringLiteral("備考2"));
    const PageItem amount = page.item(QStringLiteral("合計1"));
    const PageItem subtotalCaption = page.item(QStringLiteral("Label21"));
    const int right = amount.left + amount.width;
    // Print: from just below the table's frame to just above the totals' frame, which
    // starts 120 above its first caption. Screen: from the remarks' frame to the rule
    // over the buttons, 600 below the last remark.
    const int left = print ? kTableLeft + kRuleGap : kScreenSummaryLeft;
    const int top = lastRemark.top + 255;
    const int bandTop = print ? lastRow.top + 255 : top;
    const int bottom = print ? subtotalCaption.top - 120 - kRuleGap : lastRemark.top + 600 - kRuleGap;
    PageItem band = summaryItem(QStringLiteral("税率別内訳"), left, bandTop, right - left, bottom - bandTop);
    QStringList rest = parts.rates + tailOf(parts);
    if (!print || fitPieces(band, {}, rest, kBandSmallest)) {
        if (!print)
            fitPieces(band, {}, rest, kSmallestReadablePoints);
        addSummaryItem(page, band);
        return;
    }
    // The band holds one line: as many rates as it takes, the rest beside the totals
    // block under the tax note, and what is left below the remarks, at the page's foot.
    rest = rest.mid(fitLeading(band, parts.rates));
    addSummaryItem(page, band);
    const PageItem taxNote = page.item(QStringLiteral("tax1"));
    const PageItem xLegend = page.item(QStringLiteral("Label24"));
    const int noteTop = taxNote.top + taxNote.height;
    PageItem note = summaryItem(QStringLiteral("税率別内訳注記"), left, noteTop,
                                kTotalsLeft - kRuleGap - left, xLegend.top - noteTop);
    rest = rest.mid(fitLeading(note, rest));
    addSummaryItem(page, note);
    if (rest.isEmpty())
        return;
    const int footTop = lastRemark.top + 255;
    PageItem foot = summaryItem(QStringLiteral("税率別内訳続き"), left, footTop, right - left,
                                page.height() - kRuleGap - footTop);
    fitPieces(foot, {}, rest, kSmallestReadablePoints);
    addSummaryItem(page, foot);
}

} // namespace

QStringList perRateSummaryLines(const slip::Slip& slip, slip::TaxRounding rounding, slip::TaxRules rules) {
    const std::optional<SummaryParts> parts = summaryParts(slip, rounding, rules);
    if (!parts)
        return {};
    if (parts->legend.isEmpty()) {
        QStringList line = parts->rates;
        if (!parts->nonTaxable.isEmpty())
            line << parts->nonTaxable;
        return {line.join(QStringLiteral("  "))};
    }
    return {parts->rates.join(QStringLiteral("  ")), tailOf(*parts).join(QStringLiteral("  "))};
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
    // Without a recipient the honorific would stand alone.
    if (rules.rules == slip::TaxRules::Current && slip.text(SlipField::発行先).trimmed().isEmpty()) {
        if (PageItem* honorific = page.find(QStringLiteral("Label2")))
            honorific->text.clear();
    }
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
    if (rules.qualified() && rules.numberBelongsTo(issuer.company)) {
        PageItem& number =
            page.addText(QStringLiteral("登録番号"), person.left, person.top + (print ? 300 : 255),
                         person.width, print ? 255 : 225, registrationText(rules));
        number.shrinkToFit = rules.rules == slip::TaxRules::Current;
    }

    if (!rules.qualified() && !slip.hasReducedLine())
        return;
    if (rules.rules == slip::TaxRules::Current) {
        const std::optional<calc::TaxBreakdown> breakdown =
            calc::slipTaxBreakdown(slip, rules.rounding, rules.rules);
        const std::optional<SummaryParts> parts = summaryParts(slip, rules.rounding, rules.rules);
        if (!breakdown || !parts)
            return;
        nameTheRate(page, layout, breakdown->rates);
        addTodaysSummary(page, layout, *parts);
        return;
    }
    // The program's own rules: as that program laid it out.
    const QStringList summary = perRateSummaryLines(slip, rules.rounding, rules.rules);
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
    const QStringList summary = perRateSummaryLines(slip, rules.rounding, rules.rules);
    if (summary.isEmpty())
        return {};
    return (QStringList{kReceiptIncludesTax} + summary).join(QLatin1Char('\n'));
}

void fillReceiptSummary(PageItem& item, const slip::Slip& slip, const slip::DocumentRules& rules) {
    item.text.clear();
    if (rules.rules != slip::TaxRules::Current) {
        item.text = receiptSummary(slip, rules);
        return;
    }
    if (!rules.qualified() && !slip.hasReducedLine())
        return;
    const std::optional<SummaryParts> parts = summaryParts(slip, rules.rounding, rules.rules);
    if (!parts)
        return;
    fitPieces(item, {kReceiptIncludesTax}, parts->rates + tailOf(*parts), kSmallestReadablePoints);
}

void addQualifiedReceiptItems(DocumentPage& page, const slip::Slip& slip, const slip::IssuerInfo& issuer,
                              const slip::DocumentRules& rules) {
    const bool today = rules.rules == slip::TaxRules::Current;
    if (today) {
        // Right of the stamp box, under the acknowledgement, down to the issuer company.
        PageItem item;
        item.name = QStringLiteral("税率別内訳");
        item.left = 3960;
        item.top = 4920;
        item.width = 6840;
        item.height = kReceiptCompanyTop - 15 - 4920;
        fillReceiptSummary(item, slip, rules);
        if (!item.text.isEmpty()) {
            PageItem& added =
                page.addText(item.name, item.left, item.top, item.width, item.height, item.text);
            added.pointSize = item.pointSize;
            added.transparent = true;
        }
    } else if (const QString summary = receiptSummary(slip, rules); !summary.isEmpty()) {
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
    PageItem& company =
        page.addText(QStringLiteral("発行会社"), 3960, kReceiptCompanyTop, 6840, 255, issuer.company);
    company.transparent = true;
    company.shrinkToFit = today;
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
