#include "slip/TaxRules.h"
#include "tests/support/MemorySettingsStore.h"

#include <gtest/gtest.h>

using namespace slip;

namespace {

TEST(RegistrationNumber, TypedFormsAndRefusals) {
    const struct {
        const char* typed;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"T1234567890123", "T1234567890123"},
        {"t1234567890123", "T1234567890123"},
        {"Ｔ１２３４５６７８９０１２３", "T1234567890123"},
        {"ｔ1234567890123", "T1234567890123"},
        {" T1234567890123　", "T1234567890123"},
        {"", ""},
        {"   ", ""},
        {"1234567890123", nullptr},   // no T
        {"T123456789012", nullptr},   // 12 digits
        {"T12345678901234", nullptr}, // 14 digits
        {"T1234-567890123", nullptr},
        {"T 1234567890123", nullptr},
        {"TT1234567890123", nullptr},
        {"T１２３４５６７８９０１２a", nullptr},
        {"T١٢٣٤٥٦٧٨٩٠١٢٣", nullptr}, // digits of another script
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QString> result = normalisedRegistrationNumber(QString::fromUtf8(c.typed));
        if (c.stored)
            EXPECT_EQ(result, std::optional<QString>(QString::fromUtf8(c.stored)));
        else
            EXPECT_EQ(result, std::nullopt);
    }
}

TEST(DocumentRules, QualifiedOnlyUnderTodaysRulesWithANumber) {
    const struct {
        const char* rules;  // currentrules, nullptr: never written
        const char* number; // regnumber, nullptr: never written
        TaxRules expectedRules;
        const char* expectedNumber;
    } cases[] = {
        {nullptr, nullptr, TaxRules::Seed, ""},
        {nullptr, "T1234567890123", TaxRules::Seed, ""},
        {"0", "T1234567890123", TaxRules::Seed, ""},
        {"1", nullptr, TaxRules::Current, ""},
        {"1", "T1234567890123", TaxRules::Current, "T1234567890123"},
        {"1", "t１２３４５６７８９０１２３", TaxRules::Current, "T1234567890123"},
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
        EXPECT_EQ(rules.qualified(), *c.expectedNumber != '\0');
    }
}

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
    EXPECT_FALSE(storedDocumentRules(settings).numberBelongsTo(""));
}

TEST(TaxRounding, StoredChoiceWithHalfUpByDefault) {
    testsupport::MemorySettingsStore settings;
    EXPECT_EQ(storedTaxRounding(settings), TaxRounding::HalfUp);
    for (TaxRounding rounding : {TaxRounding::Down, TaxRounding::Up, TaxRounding::HalfUp}) {
        ASSERT_TRUE(storeTaxRounding(settings, rounding).ok);
        EXPECT_EQ(storedTaxRounding(settings), rounding);
    }
    settings.write("perido", "Setting", "taxrounding", "x");
    EXPECT_EQ(storedTaxRounding(settings), TaxRounding::HalfUp);
    EXPECT_EQ(taxRoundingName(TaxRounding::Down), "切り捨て");
    EXPECT_EQ(taxRoundingName(TaxRounding::Up), "切り上げ");
    EXPECT_EQ(taxRoundingName(TaxRounding::HalfUp), "四捨五入");
}

} // namespace
