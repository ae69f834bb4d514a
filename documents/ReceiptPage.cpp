/*
 * Builds the receipt page: a background picture, fixed frames and lines, slip values drawn
 * transparently over the picture, and a band of controls below it for the proviso, the tax-line
 * choice, the background and printing. The two-argument builder gives the base layout; the
 * four-argument one starts from it and, under today's rules, rewrites the amount, the tax line,
 * the honorific and an empty proviso, then adds the qualified-receipt items. setReceiptTaxLine,
 * applyProviso and setReceiptBackground change a built page by item name, so they depend on the
 * names given in buildReceiptPage. The proposed proviso comes from the slip lines that have a name
 * and a numeric amount, shortened to fit the proviso line.
 */
#include "documents/ReceiptPage.h"

#include "calc/NumberSyntax.h"
#include "calc/StampDuty.h"
#include "calc/TaxBreakdown.h"
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"
#include "documents/QualifiedInvoice.h"
#include "documents/SlipTexts.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <QRegularExpression>
#include <optional>

namespace documents {

using slip::SlipField;

namespace {

// Slip values stand on the picture: the items leave their background out.
PageItem& onPicture(PageItem& item) {
    item.transparent = true;
    return item;
}

QImage uniform(const QColor& colour) {
    // A single pixel in the given colour, used where a plain area is wanted instead of a loaded
    // picture.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The names of the lines with an amount, each once, a reduced-rate one marked ※.
QStringList soldNames(const slip::Slip& slip) {
    QStringList names;
    // Lines are numbered from 1 through kSlipLineCount inclusive, matching the slip's numbered
    // fields.
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        const QString name = slip.text(slip::名称(n)).trimmed();
        // A line counts only with a name and a 合計 that parses as a number; a blank or non-numeric
        // amount drops it.
        if (name.isEmpty() || !calc::parseNumber(slip.text(slip::合計(n))))
            continue;
        const QString entry = name + (slip.reduced(n) ? QStringLiteral("※") : QString());
        // Duplicates are compared after marking, so a name sold at both rates appears twice: lines
        // 部品, 部品 (reduced), 部品 give 部品 and 部品※.
        if (!names.contains(entry))
            names << entry;
    }
    return names;
}

// more: names were left out for want of room.
QString provisoOf(const QStringList& names, bool more) {
    const QString joined = names.join(QStringLiteral("、"));
    if (more)
        return QStringLiteral("但し、%1ほか代として").arg(joined);
    // "部品代" needs no second 代.
    if (joined.endsWith(QStringLiteral("代")))
        return QStringLiteral("但し、%1として").arg(joined);
    // Example: 部品 and 工賃 give 但し、部品、工賃代として.
    return QStringLiteral("但し、%1代として").arg(joined);
}

// The proposal cut to the names that fit the proviso line, the rest said as ほか.
QString fittedProviso(const PageItem& line, const slip::Slip& slip) {
    QStringList names = soldNames(slip);
    if (names.isEmpty())
        return {};
    QString proposal = provisoOf(names, false);
    // Names are dropped from the end one at a time while the text draws wider than the line, at
    // the line's own point size. After the first cut the ほか form is used. One name is kept however
    // wide it draws.
    while (names.size() > 1 && PageRenderer::lineWidth(line, proposal, line.pointSize) > line.width) {
        names.removeLast();
        proposal = provisoOf(names, true);
    }
    return proposal;
}

} // namespace

QImage defaultReceiptBackground() {
    // Light grey, shown when no picture is stored or the stored one is not passed in.
    return uniform(QColor(232, 232, 232));
}

QString receiptTaxLine(const slip::Slip& slip) {
    // The yen sign itself, drawn as the layout always showed it (PageRenderer), so that
    // searching and copying the document find it.
    return QStringLiteral("上記金額の内、¥%1※は、消費税　　　　(消費税課税率　%2% )")
        .arg(slip.text(SlipField::消費税), slip.text(SlipField::税率));
}

QString receiptTaxLine(const slip::Slip& slip, const slip::DocumentRules& rules) {
    if (rules.rules != slip::TaxRules::Current)
        return receiptTaxLine(slip);
    // Today: the rate or rates the slip's lines are taxed at, and no ※ after the tax,
    // which marks the reduced-rate share alone.
    const std::optional<calc::TaxBreakdown> breakdown =
        calc::slipTaxBreakdown(slip, rules.rounding, rules.rules);
    const QString& tax = slip.text(SlipField::消費税);
    // With several rates, the first two in the breakdown's order are named, joined by ・.
    if (breakdown && breakdown->rates.size() > 1)
        return QStringLiteral("上記金額の内、¥%1は、消費税　　(消費税課税率　%2%・%3% )")
            .arg(tax, breakdown->rates.at(0).rateText, breakdown->rates.at(1).rateText);
    // One rate: the breakdown's own rate text. No breakdown, or one without rates: the slip's
    // typed 税率.
    const QString rate = breakdown && breakdown->rates.size() == 1 ? breakdown->rates.front().rateText
                                                                   : slip.text(SlipField::税率);
    return QStringLiteral("上記金額の内、¥%1は、消費税　　　　(消費税課税率　%2% )").arg(tax, rate);
}

QString proposedProviso(const slip::Slip& slip) {
    const QStringList names = soldNames(slip);
    return names.isEmpty() ? QString() : provisoOf(names, false);
}

bool provisoIsEmpty(const QString& proviso) {
    QString rest = proviso.trimmed();
    // 但し is two characters, so mid(2) removes exactly that prefix.
    if (rest.startsWith(QStringLiteral("但し")))
        rest = rest.mid(2);
    rest.remove(QRegularExpression(QStringLiteral("^[、，,\\s　]+")));
    return rest.isEmpty();
}

QString stampDutyWithoutTaxLine(const slip::Slip& slip, const slip::DocumentRules& rules) {
    const std::optional<double> amount = calc::parseNumber(slip.text(SlipField::税込合計金額));
    if (!amount)
        return slip.text(SlipField::印紙額);
    // Otherwise the duty is worked out afresh from the tax-included total under the document's
    // rules.
    return calc::stampDuty(*amount, rules.rules);
}

void setReceiptTaxLine(DocumentPage& page, const slip::Slip& slip, bool printed,
                       const slip::DocumentRules& rules) {
    page.item(QStringLiteral("消費税")).text = printed ? receiptTaxLine(slip, rules) : QString();
    // find gives null when the page has no summary item, and that step is then skipped.
    if (PageItem* summary = page.find(QStringLiteral("税率別内訳"))) {
        if (printed)
            fillReceiptSummary(*summary, slip, rules);
        else
            summary->text.clear();
    }
    // When the tax line is not printed, the stamp box shows the duty computed from the total
    // instead of the slip's stored 印紙額.
    page.item(QStringLiteral("印紙額")).text =
        printed ? slip.text(SlipField::印紙額) : stampDutyWithoutTaxLine(slip, rules);
}

void applyProviso(DocumentPage& page, slip::Slip& slip, const QString& boxText) {
    // The printed line, the input box and the slip get the same text, so they agree; the slip copy
    // is the one written to the file.
    page.item(QStringLiteral("但し")).text = boxText;
    page.item(QStringLiteral("但し内容")).text = boxText;
    slip.setText(SlipField::但し, boxText);
}

void setReceiptBackground(DocumentPage& page, const QImage& picture) {
    // A null picture leaves Image1 as it is, so this cannot switch a shown picture back to the
    // built-in grey.
    if (!picture.isNull())
        page.item(QStringLiteral("Image1")).picture = picture;
}

DocumentPage buildReceiptPage(const slip::Slip& slip, const QImage& background) {
    DocumentPage page(kReceiptWidth, kReceiptHeight);

    // Image1 is the name setReceiptBackground looks up later.
    page.addPicture(QStringLiteral("Image1"), 0, 0, 11535, 7935,
                    background.isNull() ? defaultReceiptBackground() : background);
    // The control panel's band prints white under whatever background was chosen.
    page.addPicture(QStringLiteral("Image2"), 0, 7920, 11535, 2280, uniform(Qt::white));

    page.addRectangle(120, 120, 11400, 7800);
    page.addLine(8040, 1080, 10920, 1080);
    page.addLine(1080, 2040, 5040, 2040);
    page.addRectangle(1440, 5040, 2400, 6120);
    // Wider than high: the circle of the shorter side straddles the stamp box's right edge.
    page.addCircle(2040, 5280, 735, 615);
    page.addLine(3960, 6600, 10800, 6600);

    PageItem& title = onPicture(
        page.addCaption(QStringLiteral("Label1"), 480, 480, 2535, 495, QStringLiteral("領　　収　　証")));
    title.pointSize = 20.25;
    onPicture(page.addCaption(QStringLiteral("Label2"), 8160, 840, 375, 255, QStringLiteral("No.")));
    onPicture(page.addText(QStringLiteral("伝票番号"), 8640, 840, 2175, 255, slip.text(SlipField::伝票番号)))
        .align = TextAlign::Right;
    onPicture(page.addText(QStringLiteral("発行日"), 8520, 1680, 2055, 255, dateText(slip))).align =
        TextAlign::Right;
    onPicture(page.addText(QStringLiteral("発行先"), 1320, 1800, 3375, 255, slip.text(SlipField::発行先)))
        .align = TextAlign::Centre;
    onPicture(page.addText(QStringLiteral("Label9"), 4560, 1800, 495, 255, slip.text(SlipField::敬称)))
        .align = TextAlign::Right;

    // Not on the picture: the amount has its own grey background and border.
    PageItem& amount =
        page.addText(QStringLiteral("金額"), 1920, 2880, 7695, 615,
                     QStringLiteral("￥") + slip.text(SlipField::税込合計金額) + QStringLiteral("※"));
    amount.pointSize = 24;
    amount.align = TextAlign::Centre;
    amount.background = QColor(192, 192, 192);
    amount.border = true;
    amount.oneLine = true;

    // One line, drawn whole: its full-width spaces give way before the rate is cut off.
    PageItem& tax =
        onPicture(page.addCaption(QStringLiteral("消費税"), 2760, 3600, 6135, 255, receiptTaxLine(slip)));
    tax.align = TextAlign::Centre;
    onPicture(page.addText(QStringLiteral("但し"), 1920, 4080, 7695, 255, slip.text(SlipField::但し)));
    onPicture(page.addCaption(QStringLiteral("Label5"), 1920, 4560, 2415, 255,
                              QStringLiteral("上記金額正に領収致しました。")));
    onPicture(page.addCaption(QStringLiteral("Label6"), 1560, 5160, 735, 255, QStringLiteral("収入印紙")));
    onPicture(page.addCaption(QStringLiteral("Label7"), 1560, 5400, 735, 255, QStringLiteral("貼付欄")))
        .align = TextAlign::Centre;
    // One character wide: the word stands vertically.
    onPicture(page.addText(QStringLiteral("Label10"), 2280, 5400, 255, 495, QStringLiteral("割印")))
        .pointSize = 11.25;
    PageItem& duty =
        onPicture(page.addText(QStringLiteral("印紙額"), 1560, 5760, 735, 255, slip.text(SlipField::印紙額)));
    duty.align = TextAlign::Centre;
    duty.oneLine = true;
    onPicture(page.addCaption(
        QStringLiteral("Label4"), 840, 7200, 9375, 255,
        QStringLiteral(
            "※　記載事項が訂正されている場合や、領収者署名、押印がない場合、必要事項が記載されていない場合"
            "は無効とする。")));

    // The controls lie in the white band of Image2, which starts at 7920, just below the bordered
    // receipt area.
    page.addControl(ControlKind::TextBox, QStringLiteral("Text1"), 840, 8040, 8895, 255,
                    QStringLiteral(
                        "下のボックスに「但し」の内容を入力して「反映」を押してください。反映を押すと内容は"
                        "ファイルに保存されます。"))
        .spokenName = QStringLiteral("但しの入力について");
    // 但し内容 is the input box that applyProviso and the four-argument builder fill alongside the
    // printed 但し line.
    page.addControl(ControlKind::TextBox, QStringLiteral("但し内容"), 1440, 8400, 7575, 270,
                    slip.text(SlipField::但し))
        .spokenName = QStringLiteral("但し");
    page.addControl(ControlKind::Button, QStringLiteral("Command3"), 9360, 8280, 1215, 375,
                    QStringLiteral("反映(&H)"));
    page.addControl(ControlKind::TextBox, QStringLiteral("Text2"), 840, 8760, 1455, 270,
                    QStringLiteral("消費税欄の印字"))
        .spokenName = QStringLiteral("消費税欄の印字");
    page.addControl(ControlKind::OptionButton, QStringLiteral("Option1"), 2400, 8760, 1095, 255,
                    QStringLiteral("印字する"));
    page.addControl(ControlKind::OptionButton, QStringLiteral("Option2"), 3720, 8760, 1215, 255,
                    QStringLiteral("印字しない"));
    page.addControl(ControlKind::Button, QStringLiteral("Command4"), 1680, 9120, 1215, 375,
                    QStringLiteral("背景変更"));
    page.addControl(ControlKind::Button, QStringLiteral("Command5"), 3600, 9120, 2175, 375,
                    QStringLiteral("背景をデフォルトに戻す"));
    page.addControl(ControlKind::Button, QStringLiteral("Command1"), 6360, 9120, 1695, 375,
                    QStringLiteral("印刷(&Print)"));
    page.addControl(ControlKind::Button, QStringLiteral("Command2"), 8640, 9120, 1575, 375,
                    QStringLiteral("閉じる(&Close)"));
    // The essentials name items by the strings given above; renaming an item means renaming it
    // here as well.
    page.setEssentials({.kind = DocumentKind::Receipt,
                        .title = QStringLiteral("Label1"),
                        .recipient = QStringLiteral("発行先"),
                        .honorific = QStringLiteral("Label9"),
                        .date = QStringLiteral("発行日"),
                        .total = QStringLiteral("金額"),
                        .tax = QStringLiteral("消費税"),
                        .slipNumber = QStringLiteral("伝票番号")});
    return page;
}

DocumentPage buildReceiptPage(const slip::Slip& slip, const QImage& background,
                              const slip::DocumentRules& rules, const slip::IssuerInfo& issuer) {
    // The base layout comes first; what follows only replaces texts and adds items.
    DocumentPage page = buildReceiptPage(slip, background);
    // Under other rules the base texts stay, including the ※ after the amount and the tax line
    // built without rules.
    if (rules.rules == slip::TaxRules::Current) {
        // The amount is the whole receipt's, reduced-rate or not: no ※ after it.
        page.item(QStringLiteral("金額")).text = QStringLiteral("￥") + slip.text(SlipField::税込合計金額);
        page.item(QStringLiteral("消費税")).text = receiptTaxLine(slip, rules);
        // Without a recipient the honorific would stand alone.
        if (slip.text(SlipField::発行先).trimmed().isEmpty())
            page.item(QStringLiteral("Label9")).text.clear();
        // A receipt says what was sold: without a proviso of its own, the items' names.
        if (provisoIsEmpty(slip.text(SlipField::但し))) {
            // The fit is measured against the printed proviso line's width and point size.
            const QString proposal = fittedProviso(page.item(QStringLiteral("但し")), slip);
            if (!proposal.isEmpty()) {
                page.item(QStringLiteral("但し")).text = proposal;
                // The proposal goes to the page and the input box but not to the slip; it is saved
                // only when applyProviso is run.
                page.item(QStringLiteral("但し内容")).text = proposal;
            }
        }
    }
    // Called under any rules; what it adds depends on the rules and the issuer.
    addQualifiedReceiptItems(page, slip, issuer, rules);
    return page;
}

} // namespace documents
