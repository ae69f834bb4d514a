/*
 * Keeps the tax choices in the settings store under three keys and builds the DocumentRules that
 * documents are made under. Missing or unknown stored values read as the defaults: the program's
 * own rules and half-up rounding. Registration numbers are brought to the written form "T" and 13
 * digits, and their check digit can be tested. The stored number is re-checked on every read.
 */
#include "slip/TaxRules.h"

#include "platform/SettingsStore.h"
#include "slip/IssuerInfo.h"

#include <QRegularExpression>

namespace slip {

namespace {

const QString kRulesKey = QStringLiteral("currentrules");
const QString kNumberKey = QStringLiteral("regnumber");
const QString kRoundingKey = QStringLiteral("taxrounding");

QString read(const platform::SettingsStore& settings, const QString& key) {
    return settings.read(platform::kSettingsApplication, platform::kSettingsSection, key);
}

} // namespace

// HalfUp, and any value outside the enum, fall through to the shared return.
QString taxRoundingName(TaxRounding rounding) {
    switch (rounding) {
    case TaxRounding::Down:
        return QStringLiteral("切り捨て");
    case TaxRounding::Up:
        return QStringLiteral("切り上げ");
    case TaxRounding::HalfUp:
        break;
    }
    return QStringLiteral("四捨五入");
}

// Stored as "0" half up, "1" down, "2" up; anything else is the default, half up.
TaxRounding storedTaxRounding(const platform::SettingsStore& settings) {
    // Trimmed, so " 1" still reads as Down.
    const QString value = read(settings, kRoundingKey).trimmed();
    if (value == QLatin1String("1"))
        return TaxRounding::Down;
    if (value == QLatin1String("2"))
        return TaxRounding::Up;
    return TaxRounding::HalfUp;
}

platform::SettingsWriteResult storeTaxRounding(platform::SettingsStore& settings, TaxRounding rounding) {
    // The inverse of storedTaxRounding: Down "1", Up "2", HalfUp "0".
    const QString value = rounding == TaxRounding::Down ? QStringLiteral("1")
                          : rounding == TaxRounding::Up ? QStringLiteral("2")
                                                        : QStringLiteral("0");
    return settings.write(platform::kSettingsApplication, platform::kSettingsSection, kRoundingKey, value);
}

QString newSlipRate(TaxRules rules) {
    return rules == TaxRules::Current ? QStringLiteral("10") : QStringLiteral("5");
}

TaxRules storedTaxRules(const platform::SettingsStore& settings) {
    // Only "1" means today's rules. An empty or missing key, and any other text, reads as the
    // program's own.
    return read(settings, kRulesKey).trimmed() == QLatin1String("1") ? TaxRules::Current : TaxRules::Seed;
}

platform::SettingsWriteResult storeTaxRules(platform::SettingsStore& settings, TaxRules rules) {
    return settings.write(platform::kSettingsApplication, platform::kSettingsSection, kRulesKey,
                          rules == TaxRules::Current ? QStringLiteral("1") : QStringLiteral("0"));
}

QString storedRegistrationNumber(const platform::SettingsStore& settings) {
    // A value edited by hand outside the program counts only in its proper form.
    return normalisedRegistrationNumber(read(settings, kNumberKey)).value_or(QString());
}

platform::SettingsWriteResult storeRegistrationNumber(platform::SettingsStore& settings,
                                                      const QString& number) {
    // Writes the text as given. A number not in the written form reads back as empty.
    return settings.write(platform::kSettingsApplication, platform::kSettingsSection, kNumberKey, number);
}

std::optional<QString> normalisedRegistrationNumber(const QString& typed) {
    // Blanks and hyphens are dropped anywhere, not only between groups. "t 1234-5678-90123"
    // becomes "T1234567890123".
    QString text;
    for (QChar c : typed) {
        const char16_t u = c.unicode();
        // Blanks and hyphens between groups of digits, as numbers are often written.
        if (c.isSpace() || u == u'-' || u == u'－' || u == u'‐' || u == u'‑' || u == u'−' || u == u'ー')
            continue;
        if (u >= u'０' && u <= u'９')
            c = QChar(u - u'０' + u'0');
        else if (u == u't' || u == u'Ｔ' || u == u'ｔ')
            c = QLatin1Char('T');
        text += c;
    }
    // Built once and reused by every call.
    static const QRegularExpression form(QStringLiteral("^T[0-9]{13}$"));
    // Text that was all blanks and hyphens becomes empty, which is accepted as "no number".
    if (text.isEmpty() || form.match(text).hasMatch())
        return text;
    return std::nullopt;
}

bool registrationCheckDigitMatches(const QString& number) {
    // Any length other than 14, or a first character other than 'T', fails before the digits are
    // summed.
    if (number.size() != 14 || number.at(0) != QLatin1Char('T'))
        return false;
    int sum = 0;
    // Digits counted from the right of the twelve after the check digit: odd ones once,
    // even ones twice.
    for (int n = 1; n <= 12; ++n) {
        // n = 1 reads index 13, the last digit, and n = 12 reads index 2. Index 1 holds the check
        // digit itself.
        const QChar digit = number.at(14 - n);
        if (!digit.isDigit())
            return false;
        sum += digit.digitValue() * (n % 2 == 1 ? 1 : 2);
    }
    // A sum of 45 gives 9 − 0 = 9, and a sum of 10 gives 9 − 1 = 8, so a valid check digit is
    // always 1 to 9. A non-digit there gives −1, which never matches.
    return number.at(1).digitValue() == 9 - sum % 9;
}

QString registrationCheckDigitWarning(const QString& number) {
    return QStringLiteral("登録番号「%1」は、T の次の1桁（チェック用の数字）が残りの12桁と合わないため、"
                          "実在しない番号です。入力に誤りがないか確かめてください。")
        .arg(number);
}

DocumentRules storedDocumentRules(const platform::SettingsStore& settings) {
    return documentRulesUnder(storedTaxRules(settings), settings);
}

DocumentRules documentRulesUnder(TaxRules rules, const platform::SettingsStore& settings) {
    DocumentRules result;
    result.rules = rules;
    // Under the program's own rules the number and company stay empty and the rounding keeps its
    // HalfUp default.
    if (rules == TaxRules::Current) {
        result.registrationNumber = storedRegistrationNumber(settings);
        result.issuerCompany = readStoredIssuer(settings).company;
        result.rounding = storedTaxRounding(settings);
    }
    return result;
}

bool DocumentRules::numberBelongsTo(const QString& slipCompany) const {
    const QString company = slipCompany.trimmed();
    // An empty slip company never matches, even when the stored company is empty too.
    return !company.isEmpty() && company == issuerCompany.trimmed();
}

} // namespace slip
