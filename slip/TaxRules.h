#pragma once

#include "platform/SettingsStore.h"

#include <QString>
#include <optional>

namespace slip {

// Which tax rules the slips are made under: the program's own (stamp duty from
// ¥30,000, a new slip at 5 %, invoices without a registration number), or today's
// (stamp duty from ¥50,000, a new slip at 10 %, qualified invoices carrying the
// issuer's registration number). The user chooses; off by default.
enum class TaxRules { Seed, Current };

// The reduced consumption tax rate in percent: food and drink other than alcohol and
// eating out, and newspapers sold by subscription, are taxed at 8 % (6.24 % national
// and 1.76 % local) since 2019-10-01, under the Act partially amending the Consumption
// Tax Act (Act No. 68 of 2016, article 2 of its supplementary provisions).
inline constexpr int kReducedRate = 8;

// How each rate's tax is brought to whole yen under today's rules. A business may round
// down, up or half up, as long as it keeps to one way; line amounts are never affected.
enum class TaxRounding { HalfUp, Down, Up };

// "四捨五入", "切り捨て" or "切り上げ".
QString taxRoundingName(TaxRounding rounding);
TaxRounding storedTaxRounding(const platform::SettingsStore& settings);
platform::SettingsWriteResult storeTaxRounding(platform::SettingsStore& settings, TaxRounding rounding);

// The rate a new slip starts with.
QString newSlipRate(TaxRules rules);

// The choice as the settings hold it ("1" for today's rules).
TaxRules storedTaxRules(const platform::SettingsStore& settings);
platform::SettingsWriteResult storeTaxRules(platform::SettingsStore& settings, TaxRules rules);

// The issuer's registration number: "T" and 13 digits, or empty when none is set.
QString storedRegistrationNumber(const platform::SettingsStore& settings);
platform::SettingsWriteResult storeRegistrationNumber(platform::SettingsStore& settings,
                                                      const QString& number);

// What the user typed as a registration number, in its one written form: blanks and
// hyphens dropped, full-width digits and a lower-case or full-width t made plain.
// Empty text stays empty (no number); anything else that is not "T" and 13 digits
// has no form.
std::optional<QString> normalisedRegistrationNumber(const QString& typed);

// Whether the first digit of a number in its written form ("T" and 13 digits) is the
// check digit of the other twelve: 9 less the sum of those digits, taken from the right,
// the odd ones once and the even ones twice, modulo 9. A number whose digit does not
// match was never issued: it was mistyped.
bool registrationCheckDigitMatches(const QString& number);
// The warning that says so, for the issuer dialog, the checks and perido-pdf alike.
QString registrationCheckDigitWarning(const QString& number);

// What the documents are built under: the rules and, with today's rules, the number.
struct DocumentRules {
    TaxRules rules = TaxRules::Seed;
    QString registrationNumber;
    // The company of the stored issuer block, to whom the number belongs.
    QString issuerCompany;
    // The per-rate tax rounding in force; half up under the program's own rules.
    TaxRounding rounding = TaxRounding::HalfUp;

    // A document carries the number and the per-rate summary only under today's rules
    // and with a number set; without a number it is no qualified invoice, so prints neither.
    bool qualified() const { return rules == TaxRules::Current && !registrationNumber.isEmpty(); }
    // The number is printed only under the company it was issued to: a slip saved by
    // another company, or with its issuer changed, prints without it. Blanks at either
    // end do not count.
    bool numberBelongsTo(const QString& slipCompany) const;
};

DocumentRules storedDocumentRules(const platform::SettingsStore& settings);
// The stored number under the given rules, whatever the stored choice.
DocumentRules documentRulesUnder(TaxRules rules, const platform::SettingsStore& settings);

} // namespace slip
