#include "documents/VoucherPage.h"
#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "calc/RoundYen.h"
#include "documents/DocumentColour.h"
#include "documents/PageBuilder.h"
#include "documents/SlipTexts.h"
#include "platform/Prompter.h"
#include "slip/Slip.h"

#include <cmath>
#include <optional>

namespace documents {

using slip::SlipField;

namespace {

// The amount grid runs from x 4800 to 6720: 1920 / 240 = 8 digit columns.
constexpr int kGridColumns = 8;

// Quantity × unit price in whole yen, or nothing when either is empty or not a number.
std::optional<double> lineAmount(const slip::Slip& slip, int n) {
    // Both fields must parse. 2 and 150 give 300; 2 and an empty 単価 give nothing, and the line
    // then shows *.
    const std::optional<double> quantity = calc::parseNumber(slip.text(slip::数量(n)));
    const std::optional<double> price = calc::parseNumber(slip.text(slip::単価(n)));
    if (!quantity || !price)
        return std::nullopt;
    const double amount = calc::RoundYen(*quantity * *price);
    // A result that is not finite counts as no amount, so it never reaches the total.
    if (!std::isfinite(amount))
        return std::nullopt;
    return amount;
}

} // namespace

QSize voucherWindowSize(DocumentKind kind) {
    // In twips. Every kind other than PaymentSlip gets the deposit slip's 7155 × 6015.
    return kind == DocumentKind::PaymentSlip ? QSize(7185, 6090) : QSize(7155, 6015);
}

bool hasDataBeyondFifthLine(const slip::Slip& slip) {
    for (int n = 6; n <= slip::kSlipLineCount; ++n)
        if (!slip.text(slip::数量(n)).isEmpty() || !slip.text(slip::単価(n)).isEmpty() ||
            !slip.text(slip::名称(n)).isEmpty())
            return true;
    return false;
}

QStringList amountsWiderThanGrid(const DocumentPage& page) {
    QStringList lines;
    // Each character of an amount, digit or minus sign, takes one column of the grid.
    auto wide = [&](const QString& item) {
        const PageItem* amount = page.find(item);
        // An absent item never counts as wide. A nine-character amount such as 123456789 or
        // −12345678 needs one column too many.
        return amount && amount->text.size() > kGridColumns;
    };
    // Lists the line amounts as 1行目 to 5行目 in order, then 合計 for the total, so the list reads e.g.
    // 2行目、合計.
    for (int n = 1; n <= 5; ++n)
        if (wide(QStringLiteral("合計%1").arg(n)))
            lines << QStringLiteral("%1行目").arg(n);
    if (wide(QStringLiteral("税込合計金額1")))
        lines << QStringLiteral("合計");
    return lines;
}

void tellAmountsWiderThanGrid(const DocumentPage& page, platform::Prompter& prompter) {
    const QStringList lines = amountsWiderThanGrid(page);
    // When every amount fits, no message is shown.
    if (lines.isEmpty())
        return;
    prompter.tell(QStringLiteral("金額欄は8桁までです。次の金額は8桁を超えるため、金額欄の左にはみ出して"
                                 "印刷されます。\n%1")
                      .arg(lines.join(QStringLiteral("、"))),
                  platform::MessageIcon::Warning);
}

DocumentPage buildVoucherPage(DocumentKind kind, const slip::Slip& slip,
                              const platform::SettingsStore& settings) {
    const bool deposit = kind == DocumentKind::DepositSlip;
    const QSize size = voucherWindowSize(kind);
    DocumentPage page(size.width(), size.height());
    // Every rule and every item passed through caption takes this stored colour; the other data
    // items keep the default colour.
    const QColor colour = storedColour(settings, kindInfo(kind).colourKey);

    auto rule = [&](int x1, int y1, int x2, int y2, int width) {
        page.addLine(x1, y1, x2, y2, width, colour);
    };
    // Outer frame from 120 to 6960 across and 120 to 5160 down, then the short rule under the slip
    // number at y 720.
    rule(120, 120, 6960, 120, 1);
    rule(120, 5160, 6960, 5160, 1);
    rule(120, 120, 120, 5160, 1);
    rule(6960, 120, 6960, 5160, 1);
    rule(2040, 720, 3120, 720, 1);
    // Seal block: four seals, each a caption column and a stamp space.
    rule(3360, 480, 6720, 480, 2);
    rule(3360, 480, 3360, 1200, 2);
    // Splits 3360–6720 into four cells, each a 240-wide caption column and a 600-wide stamp space:
    // 3360 | 3600 | 4200, 4200 | 4440 | 5040, and so on. The captions at 3360, 4200, 5040 and 5880
    // fill the narrow parts.
    for (int x : {3600, 4200, 4440, 5040, 5280, 5880, 6120})
        rule(x, 480, x, 1200, 1);
    // Body frame; its right side is the seal block's as well.
    rule(360, 1200, 6720, 1200, 2);
    rule(360, 1200, 360, 4920, 2);
    rule(360, 4920, 6720, 4920, 2);
    rule(6720, 480, 6720, 4920, 2);
    for (int x : {720, 2520, 2880})
        rule(x, 1200, x, 1680, 1);
    // Row rules: the 摘要 / 金額 caption row from 1680 to 2040, five line rows of 480 from 2040 to
    // 4440, and the total row from 4440 down to the frame at 4920.
    for (int y : {1680, 2040, 2520, 3000, 3480, 3960, 4440})
        rule(360, y, 6720, y, 1);
    // Two rules 120 apart, at 4680 and 4800, separate the description column from the amount grid,
    // which starts at 4800.
    rule(4680, 1680, 4680, 4920, 1);
    rule(4800, 1680, 4800, 4920, 1);
    // Eight digit columns of 240 twips; thick after every third from the right.
    for (int x : {5040, 5520, 5760, 6240, 6480})
        rule(x, 2040, x, 4920, 1);
    for (int x : {5280, 6000})
        rule(x, 2040, x, 4920, 2);

    auto caption = [&](PageItem& item) -> PageItem& {
        item.color = colour;
        return item;
    };
    // The voucher's boxes are small: what does not fit one shrinks rather than being cut.
    auto fitted = [](PageItem& item) -> PageItem& {
        item.shrinkToFit = true;
        return item;
    };
    // One character wide: these words stand vertically.
    auto column = [&](const QString& name, int left, int top, int height, const QString& text) -> PageItem& {
        return fitted(caption(page.addText(name, left, top, 255, height, text)));
    };

    caption(page.addCaption(QStringLiteral("Label1"), 360, 360, 1215, 375,
                            deposit ? QStringLiteral("入金伝票") : QStringLiteral("出金伝票")))
        .pointSize = 14.25;
    caption(page.addCaption(QStringLiteral("Label12"), 1680, 480, 255, 255, QStringLiteral("No.")));
    fitted(page.addText(QStringLiteral("伝票番号"), 2040, 480, 975, 255, slip.text(SlipField::伝票番号)))
        .align = TextAlign::Right;
    column(QStringLiteral("Label11"), 3360, 600, 735, QStringLiteral("主任印"));
    column(QStringLiteral("Label10"), 4200, 600, 735, QStringLiteral("記帳印"));
    column(QStringLiteral("Label9"), 5040, 600, 735, QStringLiteral("会計印"));
    column(QStringLiteral("Label8"), 5880, 600, 615, QStringLiteral("係　印"));
    fitted(page.addText(QStringLiteral("発行日"), 1080, 840, 2055, 255, dateText(slip)));
    column(QStringLiteral("Label3"), 2640, 1200, 495,
           deposit ? QStringLiteral("入金先") : QStringLiteral("出金先"))
        .pointSize = 8.25;
    column(QStringLiteral("Label2"), 480, 1320, 375, QStringLiteral("科目")).pointSize = 8.25;
    fitted(page.addText(QStringLiteral("科目"), 840, 1440, 1575, 255, slip.text(SlipField::科目))).align =
        TextAlign::Centre;
    fitted(page.addText(QStringLiteral("発行先"), 3000, 1440, 3255, 255, slip.text(SlipField::発行先)))
        .align = TextAlign::Centre;
    fitted(caption(page.addText(QStringLiteral("Label4"), 6120, 1440, 495, 255, slip.text(SlipField::敬称))))
        .align = TextAlign::Right;
    caption(page.addCaption(QStringLiteral("Label5"), 1560, 1800, 1935, 255,
                            QStringLiteral("摘　　　　　　　　　　　　要")));
    caption(page.addCaption(QStringLiteral("Label6"), 5160, 1800, 1335, 255,
                            QStringLiteral("金　　　　　　　額")));

    // Amounts in 24-point Mincho: its half-width digits are 240 twips wide, one to a column.
    auto amountItem = [&](const QString& name, int top, const QString& text) {
        // Starts at the grid's left edge, 4800; its width of 1935 ends at 6735, just past the
        // grid's right edge at 6720.
        PageItem& item = page.addText(name, 4800, top, 1935, 495, text);
        item.fontFace = kMincho;
        item.pointSize = 24;
        item.align = TextAlign::Right;
        // More digits than the grid has columns run past its left edge rather than wrap.
        item.oneLine = true;
    };
    double total = 0;
    bool anyValid = false;
    for (int n = 1; n <= 5; ++n) {
        const std::optional<double> amount = lineAmount(slip, n);
        if (amount) {
            total += *amount;
            anyValid = true;
        }
        // Names and amounts step 480 down per line, the grid's row pitch; each name sits 120 below
        // its row's top.
        fitted(page.addText(QStringLiteral("商品名%1").arg(n), 480, 2160 + (n - 1) * 480, 4095, 255,
                            amount ? slip.text(slip::名称(n)) : QString()));
        amountItem(QStringLiteral("合計%1").arg(n), 2040 + (n - 1) * 480,
                   amount ? calc::plainNumberText(*amount) : QStringLiteral("*"));
    }
    caption(page.addCaption(QStringLiteral("Label7"), 1440, 4560, 2055, 255,
                            QStringLiteral("合　　　　　　　　　　　　　　計")));
    amountItem(QStringLiteral("税込合計金額1"), 4440, anyValid ? calc::plainNumberText(total) : QString());

    // The colour button sits at 1560 on the deposit slip and at 1440 otherwise. All three buttons
    // sit at y 5400, below the frame.
    page.addControl(ControlKind::Button, QStringLiteral("Color_Mod"), deposit ? 1560 : 1440, 5400, 1095, 375,
                    QStringLiteral("色変更 (&C)"));
    page.addControl(ControlKind::Button, QStringLiteral("Command1"), 2880, 5400, 1575, 375,
                    QStringLiteral("印刷(&Print)"));
    page.addControl(ControlKind::Button, QStringLiteral("Command2"), 4920, 5400, 1815, 375,
                    QStringLiteral("閉じる(&Close)"));
    // Each essential refers to an item added above by its name, so renaming an item means changing
    // its entry here as well.
    page.setEssentials({.kind = kind,
                        .title = QStringLiteral("Label1"),
                        .recipientCaption = QStringLiteral("Label3"),
                        .recipient = QStringLiteral("発行先"),
                        .honorific = QStringLiteral("Label4"),
                        .date = QStringLiteral("発行日"),
                        .total = QStringLiteral("税込合計金額1"),
                        .slipNumber = QStringLiteral("伝票番号")});
    return page;
}

} // namespace documents
