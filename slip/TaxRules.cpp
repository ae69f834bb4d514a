#include "slip/TaxRules.h"

#include "platform/SettingsStore.h"

#include <QRegularExpression>

namespace slip {

namespace {

const QString kRulesKey = QStringLiteral("currentrules");
const QString kNumberKey = QStringLiteral("regnumber");

QString read(const platform::SettingsStore& settings, const QString& key) {
    return settings.read(platform::kSettingsApplication, platform::kSettingsSection, key);
}

} // namespace

QString newSlipRate(TaxRules rules) {
    return rules == TaxRules::Current ? QStringLiteral("10") : QStringLiteral("5");
}

TaxRules storedTaxRules(const platform::SettingsStore& settings) {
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
    return settings.write(platform::kSettingsApplication, platform::kSettingsSection, kNumberKey, number);
}

std::optional<QString> normalisedRegistrationNumber(const QString& typed) {
    QString text = typed.trimmed();
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u - u'０' + u'0');
        else if (u == u't' || u == u'Ｔ' || u == u'ｔ')
            c = QLatin1Char('T');
    }
    static const QRegularExpression form(QStringLiteral("^T[0-9]{13}$"));
    if (text.isEmpty() || form.match(text).hasMatch())
        return text;
    return std::nullopt;
}

DocumentRules storedDocumentRules(const platform::SettingsStore& settings) {
    return documentRulesUnder(storedTaxRules(settings), settings);
}

DocumentRules documentRulesUnder(TaxRules rules, const platform::SettingsStore& settings) {
    DocumentRules result;
    result.rules = rules;
    if (rules == TaxRules::Current)
        result.registrationNumber = storedRegistrationNumber(settings);
    return result;
}

} // namespace slip
