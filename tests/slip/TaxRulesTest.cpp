/*
 * Checks the tax rules that slip documents take from settings. It covers how a typed registration
 * number is normalised or refused, and its check digit. It covers when the stored settings make
 * documents qualified, whose company the number belongs to, and the stored rounding choice. The
 * table-driven tests run each row under SCOPED_TRACE, so a failure names its input. Each settings
 * case starts from a fresh MemorySettingsStore.
 */
#include "slip/TaxRules.h"
#include "tests/support/MemorySettingsStore.h"

#include <gtest/gtest.h>

using namespace slip;

namespace {

// Full-width and lower-case T, full-width digits and blanks at either end are all accepted. Blank
// input gives an empty number, which is not a refusal.
TEST(RegistrationNumber, TypedFormsAndRefusals) {
    const struct {
        const char* typed;
        // A null here means the row expects std::nullopt. An empty string means an accepted empty
        // number.
        const char* stored; // nullptr: refused
    } cases[] = {
        {"T1234567890122", "T1234567890122"},
        {"t1234567890122", "T1234567890122"},
        {"Ｔ１２３４５６７８９０１２２", "T1234567890122"},
        {"ｔ1234567890122", "T1234567890122"},
        {" T1234567890122　", "T1234567890122"},
        {"", ""},
        {"   ", ""},
        {"1234567890123", nullptr},   // no T
        {"T123456789012", nullptr},   // 12 digits
        {"T12345678901224", nullptr}, // 14 digits
        // Blanks and hyphens as numbers are often written: a number, not a mistyped one.
        {"T1234-5678-9012-2", "T1234567890122"},
        {"T 1234 5678 9012 2", "T1234567890122"},
        {"Ｔ１２３４－５６７８－９０１２－２", "T1234567890122"},
        {"T1234_567890122", nullptr},
        {"TT1234567890122", nullptr},
        {"T１２３４５６７８９０１２a", nullptr},
        {"T١٢٣٤٥٦٧٨٩٠١٢٣", nullptr}, // digits of another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The rows are UTF-8 literals because they hold full-width and other-script characters.
        const std::optional<QString> result = normalisedRegistrationNumber(QString::fromUtf8(c.typed));
        if (c.stored)
            EXPECT_EQ(result, std::optional<QString>(QString::fromUtf8(c.stored)));
        else
            EXPECT_EQ(result, std::nullopt);
    }
}

// The first digit is 9 less the weighted sum of the other twelve, modulo 9.
TEST(RegistrationNumber, CheckDigit) {
    for (const char* number : {"T1234567890122", "T7000012050002", "T9000000000000", "T5010001008846"})
        EXPECT_TRUE(registrationCheckDigitMatches(QString::fromLatin1(number))) << number;
    // Short and empty inputs must simply fail the check.
    for (const char* number : {"T1234567890123", "T0000000000000", "T7010001234567", "T123", ""})
        EXPECT_FALSE(registrationCheckDigitMatches(QString::fromLatin1(number))) << number;
}

// The number is only read when currentrules is "1". A stored number that no longer normalises
// leaves the Current rules with an empty number, so the document is not qualified.
TEST(DocumentRules, QualifiedOnlyUnderTodaysRulesWithANumber) {
    const struct {
        const char* rules;  // currentrules, nullptr: never written
        const char* number; // regnumber, nullptr: never written
        TaxRules expectedRules;
        const char* expectedNumber;
    } cases[] = {
        {nullptr, nullptr, TaxRules::Seed, ""},
        {nullptr, "T1234567890122", TaxRules::Seed, ""},
        {"0", "T1234567890122", TaxRules::Seed, ""},
        {"1", nullptr, TaxRules::Current, ""},
        {"1", "T1234567890122", TaxRules::Current, "T1234567890122"},
        {"1", "t１２３４５６７８９０１２２", TaxRules::Current, "T1234567890122"},
        {"1", "T12345", TaxRules::Current, ""}, // edited by hand outside the program
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rules ? c.rules : "-") + " " + (c.number ? c.number : "-"));
        testsupport::MemorySettingsStore settings;
        if (c.rules)
            settings.write("perido", "Setting", "currentrules", QString::fromUtf8(c.rules));
        if (c.number)
            settings.write("perido", "setting", "RegNumber", QString::fromUtf8(c.number));
        const DocumentRules rules = storedDocumentRules(settings);
        EXPECT_EQ(rules.rules, c.expectedRules);
        EXPECT_EQ(rules.registrationNumber, QString::fromUtf8(c.expectedNumber));
        // A document is qualified exactly when the expected number is non-empty.
        EXPECT_EQ(rules.qualified(), *c.expectedNumber != '\0');
    }
}

// The stored company has ASCII blanks around it and the candidate has a full-width one, so both
// sides must be trimmed before comparing.
TEST(DocumentRules, TheNumberBelongsToTheStoredIssuersCompanyOnly) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "currentrules", "1");
    settings.write("perido", "Setting", "regcorp", " 株式会社ペリド ");
    const DocumentRules rules = storedDocumentRules(settings);
    EXPECT_TRUE(rules.numberBelongsTo("株式会社ペリド"));
    EXPECT_TRUE(rules.numberBelongsTo("株式会社ペリド　")); // a full-width blank at the end
    EXPECT_FALSE(rules.numberBelongsTo("有限会社ほかの店"));
    EXPECT_FALSE(rules.numberBelongsTo(""));
    settings.write("perido", "Setting", "regcorp", "");
    // An empty stored company matches nothing, not even an empty candidate.
    EXPECT_FALSE(storedDocumentRules(settings).numberBelongsTo(""));
}

TEST(TaxRounding, StoredChoiceWithHalfUpByDefault) {
    testsupport::MemorySettingsStore settings;
    EXPECT_EQ(storedTaxRounding(settings), TaxRounding::HalfUp);
    for (TaxRounding rounding : {TaxRounding::Down, TaxRounding::Up, TaxRounding::HalfUp}) {
        // This is an ASSERT, because reading back after a failed write would check nothing.
        ASSERT_TRUE(storeTaxRounding(settings, rounding).ok);
        EXPECT_EQ(storedTaxRounding(settings), rounding);
    }
    // A value that names no choice falls back to HalfUp, just as a missing one does.
    settings.write("perido", "Setting", "taxrounding", "x");
    EXPECT_EQ(storedTaxRounding(settings), TaxRounding::HalfUp);
    EXPECT_EQ(taxRoundingName(TaxRounding::Down), "切り捨て");
    EXPECT_EQ(taxRoundingName(TaxRounding::Up), "切り上げ");
    EXPECT_EQ(taxRoundingName(TaxRounding::HalfUp), "四捨五入");
}

} // namespace
