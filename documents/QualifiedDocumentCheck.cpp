#include "documents/QualifiedDocumentCheck.h"

#include "calc/NumberSyntax.h"
#include "platform/Prompter.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <QDate>
#include <QRegularExpression>

namespace documents {

using slip::SlipField;

namespace {

// Today's standard rate, the one a qualified invoice of this program is made at.
constexpr double kStandardRate = 10;

QString plainDigits(const QString& text) {
    QString plain = text.trimmed();
    for (QChar& c : plain) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u - u'０' + u'0');
        else if (u >= u'Ａ' && u <= u'Ｚ')
            c = QChar(u - u'Ａ' + u'A');
        else if (u >= u'ａ' && u <= u'ｚ')
            c = QChar(u - u'ａ' + u'A');
    }
    return plain.toUpper();
}

// The year before each era's first: Meiji 1 is 1868, Reiwa 1 is 2019.
int eraOffset(QChar letter) {
    switch (letter.unicode()) {
    case u'M':
        return 1867;
    case u'T':
        return 1911;
    case u'S':
        return 1925;
    case u'H':
        return 1988;
    case u'R':
        return 2018;
    default:
        return -1;
    }
}

std::optional<int> westernYear(const QString& typed) {
    const QString year = plainDigits(typed);
    static const QRegularExpression western(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression era(QStringLiteral("^([MTSHR])([0-9]{1,2})$"));
    if (western.match(year).hasMatch())
        return year.toInt();
    const QRegularExpressionMatch match = era.match(year);
    if (!match.hasMatch())
        return std::nullopt;
    const int inEra = match.captured(2).toInt();
    if (inEra < 1)
        return std::nullopt;
    return eraOffset(match.captured(1).at(0)) + inEra;
}

std::optional<int> smallNumber(const QString& typed) {
    const QString digits = plainDigits(typed);
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,2}$"));
    if (!number.match(digits).hasMatch())
        return std::nullopt;
    return digits.toInt();
}

} // namespace

bool isRealDate(const QString& year, const QString& month, const QString& day) {
    const std::optional<int> y = westernYear(year);
    const std::optional<int> m = smallNumber(month);
    const std::optional<int> d = smallNumber(day);
    return y && m && d && *y > 0 && QDate::isValid(*y, *m, *d);
}

QualifiedDocumentCheck::QualifiedDocumentCheck(DocumentKind kind, const slip::Slip& slip,
                                               const slip::DocumentRules& rules,
                                               const slip::IssuerInfo& issuer)
    : kind_(kind), slip_(slip), rules_(rules), issuer_(issuer) {}

bool QualifiedDocumentCheck::applies(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Invoice:
    case DocumentKind::DeliveryNote:
    case DocumentKind::FreeForm:
    case DocumentKind::Receipt:
        return true;
    default:
        return false;
    }
}

QStringList QualifiedDocumentCheck::problems() const {
    if (rules_.rules != slip::TaxRules::Current || !applies(kind_))
        return {};
    QStringList points;
    const QString& year = slip_.text(SlipField::年);
    const QString& month = slip_.text(SlipField::月);
    const QString& day = slip_.text(SlipField::日);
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
    const QString& rate = slip_.text(SlipField::税率);
    if (calc::parseNumber(rate) != kStandardRate)
        points << QStringLiteral("税率が%1%です。現行の標準税率は10%です。").arg(rate);
    if (slip_.hasReducedLine() && calc::parseNumber(slip_.reducedRate()) != slip::kReducedRate)
        points << QStringLiteral("軽減税率が%1%です。現行の軽減税率は8%です。").arg(slip_.reducedRate());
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
    return prompter.ask(text, platform::MessageIcon::Warning, platform::MessageButtons::YesNo,
                        QStringLiteral("適格請求書の確認")) == platform::MessageAnswer::Yes;
}

} // namespace documents
