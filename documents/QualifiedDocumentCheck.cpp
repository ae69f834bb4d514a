/*
 * Gathers the points at which a document falls short of a qualified invoice and asks the user
 * whether to go on. problems asks nothing unless the rules are current and the kind applies. It
 * then checks the date, the recipient (not for receipts), the issuer company against the stored
 * registration, the receipt's proviso or each line's name, both tax rates and the registration
 * number's check digit. run joins the points into one Yes/No warning.
 */
#include "documents/QualifiedDocumentCheck.h"

#include "calc/NumberSyntax.h"
#include "documents/QualifiedInvoice.h"
#include "documents/ReceiptPage.h"
#include "platform/Prompter.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/SlipDate.h"
#include "slip/TaxRules.h"

namespace documents {

using slip::SlipField;

namespace {

// Today's standard rate, the one a qualified invoice of this program is made at.
constexpr double kStandardRate = 10;

} // namespace

bool isRealDate(const QString& year, const QString& month, const QString& day) {
    // A real date is one slipDate can turn into a date.
    return slip::slipDate(year, month, day).has_value();
}

QualifiedDocumentCheck::QualifiedDocumentCheck(DocumentKind kind, const slip::Slip& slip,
                                               const slip::DocumentRules& rules,
                                               const slip::IssuerInfo& issuer)
    : kind_(kind), slip_(slip), rules_(rules), issuer_(issuer) {}

bool QualifiedDocumentCheck::applies(DocumentKind kind) {
    // The registration-carrying kinds, less the quotation.
    return carriesRegistrationNumber(kind) && kind != DocumentKind::Quotation;
}

QStringList QualifiedDocumentCheck::problems() const {
    if (rules_.rules != slip::TaxRules::Current || !applies(kind_))
        return {};
    QStringList points;
    const QString& year = slip_.text(SlipField::年);
    const QString& month = slip_.text(SlipField::月);
    const QString& day = slip_.text(SlipField::日);
    // All three blank is reported as missing; anything else entered must form a real date.
    if (year.trimmed().isEmpty() && month.trimmed().isEmpty() && day.trimmed().isEmpty())
        points << QStringLiteral("日付が入力されていません。");
    else if (!isRealDate(year, month, day))
        points << QStringLiteral("日付（%1年%2月%3日）が暦にない日付です。").arg(year, month, day);
    if (kind_ != DocumentKind::Receipt && slip_.text(SlipField::発行先).trimmed().isEmpty())
        points << QStringLiteral("発行先が入力されていません。");
    const QString company = issuer_.company.trimmed();
    if (company.isEmpty())
        points << QStringLiteral("発行会社が入力されていません（発行者情報）。");
    else if (!rules_.registrationNumber.isEmpty() && !rules_.numberBelongsTo(company))
        points << QStringLiteral("発行会社「%1」が、発行者情報に記録された会社「%2」と異なります。"
                                 "登録番号は印字されません。")
                      .arg(company, rules_.issuerCompany.trimmed());
    if (kind_ == DocumentKind::Receipt) {
        // A receipt passes when either the typed proviso or the one proposed from the slip has
        // text.
        if (provisoIsEmpty(slip_.text(SlipField::但し)) && proposedProviso(slip_).isEmpty())
            points << QStringLiteral("但し書き（何の代金か）がありません。領収証の「但し」に品名などを"
                                     "入力してください。");
    } else {
        // Rows 1 to kSlipLineCount: an amount that parses with a blank name is a point, a blank
        // row is not.
        for (int n = 1; n <= slip::kSlipLineCount; ++n) {
            if (calc::parseNumber(slip_.text(slip::合計(n))) && slip_.text(slip::名称(n)).trimmed().isEmpty())
                points << QStringLiteral("%1行目に金額がありますが、商品名がありません。").arg(n);
        }
    }
    const QString& rate = slip_.text(SlipField::税率);
    // A rate that does not parse compares unequal to 10 as well, so it is reported with its text
    // as entered.
    if (calc::parseNumber(rate) != kStandardRate)
        points << QStringLiteral("税率が%1%です。現行の標準税率は10%です。").arg(rate);
    // The reduced rate is checked only when the slip has a reduced line.
    if (slip_.hasReducedLine() && calc::parseNumber(slip_.reducedRate()) != slip::kReducedRate)
        points << QStringLiteral("軽減税率が%1%です。現行の軽減税率は8%です。").arg(slip_.reducedRate());
    if (!rules_.registrationNumber.isEmpty() &&
        !slip::registrationCheckDigitMatches(rules_.registrationNumber))
        points << slip::registrationCheckDigitWarning(rules_.registrationNumber);
    return points;
}

bool QualifiedDocumentCheck::run(platform::Prompter& prompter) const {
    const QStringList points = problems();
    if (points.isEmpty())
        return true;
    const QString text =
        QStringLiteral("この書類は、適格請求書（インボイス）として次の点を満たしていません。\n\n") +
        QStringLiteral("・") + points.join(QStringLiteral("\n・")) +
        QStringLiteral("\n\nこのまま続行しますか？");
    // Only a Yes answer goes on; any other answer stops the document.
    return prompter.ask(text, platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                        QStringLiteral("適格請求書の確認")) == platform::MessageAnswer::Yes;
}

} // namespace documents
