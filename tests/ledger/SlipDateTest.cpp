/*
 * Checks `ledger::slipDate`, which turns year, month and day fields into a QDate. It accepts a
 * four-digit western year or an era letter or name with its year, including full-width digits and
 * letters, and gives nullopt for anything else. It also checks `slipDateText`, which keeps the
 * fields as written text even when no date results.
 */
#include "ledger/SlipDate.h"

#include <gtest/gtest.h>

namespace {

TEST(SlipDate, WesternAndEraYearsAreDatesAndTheRestIsText) {
    // The rejected cases are an impossible day, an empty year, a two-digit year, empty month and
    // day, a month with 月 attached, and an unknown era letter.
    const struct {
        const char16_t* year;
        const char16_t* month;
        const char16_t* day;
        std::optional<QDate> date;
    } cases[] = {
        {u"2026", u"3", u"15", QDate(2026, 3, 15)},
        {u"２０２６", u"０３", u"１５", QDate(2026, 3, 15)},
        {u"R8", u"3", u"15", QDate(2026, 3, 15)},
        {u"r8", u"3", u"15", QDate(2026, 3, 15)},
        {u"令和8", u"3", u"15", QDate(2026, 3, 15)},
        {u"令和元", u"5", u"1", QDate(2019, 5, 1)},
        {u"H30", u"12", u"31", QDate(2018, 12, 31)},
        {u"平成31年", u"4", u"30", QDate(2019, 4, 30)},
        {u"S64", u"1", u"7", QDate(1989, 1, 7)},
        // Full-width letters as well as digits: what the check before printing accepts.
        {u"Ｒ８", u"５", u"１", QDate(2026, 5, 1)},
        {u"ｈ３０", u"1", u"1", QDate(2018, 1, 1)},
        {u"R8", u"2", u"30", std::nullopt},
        {u"", u"3", u"15", std::nullopt},
        {u"26", u"3", u"15", std::nullopt},
        {u"2026", u"", u"", std::nullopt},
        {u"2026", u"3月", u"1", std::nullopt},
        {u"X8", u"3", u"15", std::nullopt},
    };
    for (const auto& c : cases) {
        const QString year = QString::fromUtf16(c.year);
        // Labels any failure with the year field being tried.
        SCOPED_TRACE(year.toStdString());
        EXPECT_EQ(ledger::slipDate(year, QString::fromUtf16(c.month), QString::fromUtf16(c.day)), c.date);
    }
    // An impossible date still gets its text form, built from the fields as typed.
    EXPECT_EQ(ledger::slipDateText(QStringLiteral("R8"), QStringLiteral("2"), QStringLiteral("30")),
              QStringLiteral("R8年2月30日"));
    // All-empty fields give an empty text.
    EXPECT_EQ(ledger::slipDateText(QString(), QString(), QString()), QString());
}

} // namespace
