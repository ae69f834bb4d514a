/*
 * Runs the slip calculation in a fixed order. A non-numeric rate is first replaced with "0". Then
 * come the date and rate checks, the line amounts, the per-rate tax from computeTaxBreakdown, the
 * totals and the stamp duty. Each question goes through the Prompter; a No makes run return false,
 * and 計算開始処理 then writes the cancel text and sets calcCancelled. setRules and setRounding take
 * effect on the next run.
 */
#include "calc/SlipCalculator.h"

#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "calc/RoundYen.h"
#include "calc/StampDuty.h"
#include "calc/TaxBreakdown.h"
#include "platform/Prompter.h"

#include <array>
#include <cmath>

namespace calc {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;

namespace {

const QString kNotNumericDate = QStringLiteral("月又は日に数値以外の文字が入力されています。続行しますか？");
const QString kImpossibleDate = QStringLiteral("月又は日におかしい数値が指定されています。続行しますか？");
const QString kRateOver100 = QStringLiteral("税率が100%を超えています。\r\r続行しますか？");
const QString kRateTitle = QStringLiteral("不正な値があります");
const QString kTooLarge =
    QStringLiteral("小計/消費税額/税込合計金額のいずれか又は全てに１千兆円以上の計算結果がでています。\r\r"
                   "このプログラムは構造上１千兆円を超える計算を正しく行うことができません。\r"
                   "このプログラムにより自動的に算出された小計/消費税額/税込合計金額のいずれか又は"
                   "すべての数値は誤っている可能性があります。\r\r"
                   "続行しますか？");
const QString kTooLargeTitle = QStringLiteral("警告 - ペリド");

const QString kEmptyLine = QStringLiteral("*");
const QString kInvalidLine = QStringLiteral("不正な文字がある");
const QString kNotComputable = QStringLiteral("計算不可");
const QString kNoData = QStringLiteral("有効なデータがありません");
const QString kCancelled = QStringLiteral("処理は取り消されました");

// Amounts are exact whole yen only below this.
constexpr double kLargeAmount = 1e15;

} // namespace

SlipCalculator::SlipCalculator(slip::Slip& slip, slip::WindowVariables& vars, platform::Prompter& prompter)
    : slip_(slip), vars_(vars), prompter_(prompter) {}

void SlipCalculator::計算開始処理() {
    // The reset comes first, so a stop from an earlier run does not remain.
    vars_.calcCancelled = 0;
    if (!run())
        stop();
}

bool SlipCalculator::askToGoOn(const QString& text, bool error, const QString& title) {
    // Only Yes continues. error picks the error icon over the warning icon, and the title is empty
    // when none is given.
    return prompter_.ask(text, error ? MessageIcon::Error : MessageIcon::Warning, MessageButtons::YesNo,
                         title) == MessageAnswer::Yes;
}

bool SlipCalculator::checkDate() {
    const QString& month = slip_.text(SlipField::月);
    const QString& day = slip_.text(SlipField::日);
    // Both fields empty pass without a question. A single empty field fails parseNumber and leads
    // to the non-numeric question.
    if (month.isEmpty() && day.isEmpty())
        return true;
    const std::optional<double> m = parseNumber(month);
    const std::optional<double> d = parseNumber(day);
    if (m && d) {
        // Zero and negative values are let through.
        if (*m > 12 || *d > 31)
            return askToGoOn(kImpossibleDate, false);
        return true;
    }
    return askToGoOn(kNotNumericDate, false);
}

bool SlipCalculator::checkRate(double rate) {
    // Exactly 100 passes, and so does any negative rate.
    if (rate > 100)
        return askToGoOn(kRateOver100, false, kRateTitle);
    return true;
}

bool SlipCalculator::run() {
    double total = 0; // T: every line amount
    std::vector<TaxedLine> lines;

    // The field is rewritten before it is read below, so the rate text kept for the breakdown is
    // "0" too.
    if (!isNumber(slip_.text(SlipField::税率)))
        slip_.setText(SlipField::税率, QStringLiteral("0"));
    if (!checkDate())
        return false;
    const double rate = parseNumber(slip_.text(SlipField::税率)).value_or(0);
    if (!checkRate(rate))
        return false;

    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        const SlipField amountField = slip::合計(n);
        const QString& quantityText = slip_.text(slip::数量(n));
        const QString& priceText = slip_.text(slip::単価(n));
        // A line missing either value is marked "*"; that text does not parse, so the line also
        // stays out of any later breakdown read from the slip.
        if (quantityText.isEmpty() || priceText.isEmpty()) {
            slip_.setText(amountField, kEmptyLine);
            continue;
        }
        const std::optional<double> quantity = parseNumber(quantityText);
        const std::optional<double> price = parseNumber(priceText);
        if (!quantity || !price) {
            slip_.setText(amountField, kInvalidLine);
            continue;
        }
        // Rounded to whole yen before anything is written: 3 × 33.5 = 100.5 gives 101.
        const double amount = RoundYen(*quantity * *price);
        // A product beyond the range of a double has no amount text, and one just below
        // it can pass the range once rounded to 15 digits: such a line is left out.
        if (!std::isfinite(amount)) {
            slip_.setText(amountField, kNotComputable);
            continue;
        }
        slip_.setText(amountField, plainNumberText(amount));
        // The sum uses the plain text as read back, so it holds at most 15 significant digits of
        // the amount. The formatted text written next comes from amount itself.
        const std::optional<double> written = parseNumber(slip_.text(amountField));
        if (!written) {
            slip_.setText(amountField, kNotComputable);
            continue;
        }
        total += *written;
        lines.push_back({*written, slip_.lineTax(n)});
        slip_.setText(amountField, formatAmount(amount));
    }

    // Sums past the range of a double, and a tax-inclusive rate of -100 % (a division by
    // zero), leave no amount to show: they end like a slip without amounts.
    if (total == 0 || !std::isfinite(total)) {
        // Lines that cancel out, such as 500 and -500, also end here. The return is true, so
        // calcCancelled stays 0.
        writeNoAmount();
        return true;
    }

    // Each rate's tax is rounded once over its lines; the tax shown is their sum.
    const RateOfSlip standard{rate, slip_.text(SlipField::税率)};
    // The reduced rate falls back to slip::kReducedRate when its text is not a number.
    const RateOfSlip reduced{parseNumber(slip_.reducedRate()).value_or(slip::kReducedRate),
                             slip_.reducedRate()};
    const slip::TaxRounding rounding =
        rules_ == slip::TaxRules::Current ? rounding_ : slip::TaxRounding::HalfUp;
    const double tax = computeTaxBreakdown(lines, standard, reduced, slip_.tax1(), rounding, rules_).tax();
    if (!std::isfinite(tax)) {
        writeNoAmount();
        return true;
    }

    double withTax = 0; // stays 0 in tax-inclusive mode, where it is not formed
    double stampBase = 0;
    if (slip_.tax1()) {
        // With tax-inclusive prices the subtotal is "*". The stamp base is the total less the tax
        // as shown: 11,000 at 10 % shows a tax of 1,000, so the base is 10,000.
        slip_.setText(SlipField::小計, kEmptyLine);
        writeAmount(SlipField::消費税, tax);
        slip_.setText(SlipField::税込合計金額, formatAmount(total));
        stampBase = total - readBack(SlipField::消費税);
    } else {
        writeAmount(SlipField::小計, total);
        writeAmount(SlipField::消費税, tax);
        // The tax is added to the subtotal as read back from its formatted text: 10,000 + 1,000
        // writes 11,000.
        withTax = tax + readBack(SlipField::小計);
        if (!std::isfinite(withTax)) {
            writeNoAmount();
            return true;
        }
        writeAmount(SlipField::税込合計金額, withTax);
        stampBase = total;
    }

    // This is asked only after every amount is written. On a No, stop overwrites the totals and
    // the stamp duty field keeps its old text.
    if (withTax >= kLargeAmount || total >= kLargeAmount || tax >= kLargeAmount) {
        if (!askToGoOn(kTooLarge, true, kTooLargeTitle))
            return false;
    }

    slip_.setText(SlipField::印紙額, stampDuty(stampBase, rules_));
    return true;
}

void SlipCalculator::stop() {
    vars_.calcCancelled = 1;
    // Line amounts and the stamp duty field are left as they are.
    slip_.setText(SlipField::税込合計金額, kCancelled);
    slip_.setText(SlipField::小計, kCancelled);
    slip_.setText(SlipField::消費税, kCancelled);
}

void SlipCalculator::writeNoAmount() {
    slip_.setText(SlipField::印紙額, kNotComputable);
    slip_.setText(SlipField::消費税, kNotComputable);
    slip_.setText(SlipField::小計, kNotComputable);
    slip_.setText(SlipField::税込合計金額, kNoData);
}

// Plain text first, then the amount format, as with the line amounts.
void SlipCalculator::writeAmount(SlipField field, double value) {
    slip_.setText(field, plainNumberText(value));
    // The formatted text replaces the plain one. readBack can parse it because parseNumber accepts
    // thousands commas.
    slip_.setText(field, formatAmount(value));
}

double SlipCalculator::readBack(SlipField field) const {
    // A field that does not parse counts as 0.
    return parseNumber(slip_.text(field)).value_or(0);
}

} // namespace calc
