/*
 * Tests the value types behind customer terms and slip numbering: ClosingDay reads 「末日」 or a day
 * from 1 to 28 and finds the closing and period start for a date, PaymentTerms reads forms like
 * 翌月末, 翌々月10日 and 30日後 and gives a due date after a closing, and NumberPattern turns a pattern
 * holding one counter into a 伝票番号 and a run key. Every parse returns a Result, and each refusal's
 * reason is compared word for word. Full-width digits, surrounding spaces and 翌翌 are accepted, and
 * text() gives them back in one written form.
 */
#include "ledger/ClosingDay.h"
#include "ledger/NumberPattern.h"
#include "ledger/PaymentTerms.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

// For example, closing on the 20th, 2026-11-21 is past that day, so it closes on 2026-12-20 and
// its period starts on 2026-11-21, the day after the previous closing; 末日 in February 2028 closes
// on the 29th, a leap year.
TEST(ClosingDay, ThePeriodADateLiesInEndsOnTheFirstClosingOnOrAfterIt) {
    const struct {
        const char16_t* closing;
        QDate date;
        QDate closesOn;
        QDate periodStart;
    } cases[] = {
        {u"末日", QDate(2026, 11, 20), QDate(2026, 11, 30), QDate(2026, 11, 1)},
        {u"末日", QDate(2026, 2, 28), QDate(2026, 2, 28), QDate(2026, 2, 1)},
        {u"末日", QDate(2028, 2, 10), QDate(2028, 2, 29), QDate(2028, 2, 1)},
        {u"20", QDate(2026, 11, 20), QDate(2026, 11, 20), QDate(2026, 10, 21)},
        {u"20日", QDate(2026, 11, 21), QDate(2026, 12, 20), QDate(2026, 11, 21)},
        {u"２０日", QDate(2026, 12, 25), QDate(2027, 1, 20), QDate(2026, 12, 21)},
        {u"28", QDate(2026, 3, 1), QDate(2026, 3, 28), QDate(2026, 3, 1)},
        {u"1", QDate(2026, 3, 2), QDate(2026, 4, 1), QDate(2026, 3, 2)},
    };
    for (const auto& c : cases) {
        const auto closing = ClosingDay::parse(QString::fromUtf16(c.closing));
        ASSERT_TRUE(closing.ok()) << closing.reason().toStdString();
        const QDate closesOn = closing->closingFor(c.date);
        EXPECT_EQ(closesOn, c.closesOn)
            << QString::fromUtf16(c.closing).toStdString() << " " << c.date.toString().toStdString();
        // periodStart is given the closing just found, not the input date.
        EXPECT_EQ(closing->periodStart(closesOn), c.periodStart);
    }
    EXPECT_EQ(ClosingDay::parse(QStringLiteral("末日"))->text(), QStringLiteral("末日"));
    // A bare day number is given back with 日 added, so "15" reads back as "15日".
    EXPECT_EQ(ClosingDay::parse(QStringLiteral("15"))->text(), QStringLiteral("15日"));
}

// 29 to 31 are refused along with 0, empty, negative and free text, each with the same message
// quoting the input.
TEST(ClosingDay, DaysThatSomeMonthsLackAreRefused) {
    for (const char16_t* text : {u"29", u"31", u"0", u"", u"月末ごろ", u"-5"}) {
        const auto closing = ClosingDay::parse(QString::fromUtf16(text));
        ASSERT_FALSE(closing.ok()) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(closing.reason(),
                  QStringLiteral("締日「%1」は 1 から 28 までの日か「末日」で入力してください。")
                      .arg(QString::fromUtf16(text)));
    }
}

// 翌月末 from 2026-11-30 falls on 2026-12-31; 翌月31日 from January is held to 2026-02-28; 60日後 from
// 2026-12-31 passes 31 January days and 28 February days to reach 2027-02-28 at 59, so day 60 is
// 2027-03-01.
TEST(PaymentTerms, TheDueDateFollowsTheClosingAsTheTermsSay) {
    const struct {
        const char16_t* terms;
        QDate closing;
        QDate due;
        const char16_t* text;
    } cases[] = {
        {u"翌月末", QDate(2026, 11, 30), QDate(2026, 12, 31), u"翌月末"},
        {u"翌月末日", QDate(2026, 1, 31), QDate(2026, 2, 28), u"翌月末"},
        {u"当月末", QDate(2026, 11, 20), QDate(2026, 11, 30), u"当月末"},
        {u"翌々月10日", QDate(2026, 11, 30), QDate(2027, 1, 10), u"翌々月10日"},
        {u"翌翌月１０日", QDate(2026, 11, 30), QDate(2027, 1, 10), u"翌々月10日"},
        {u"翌月31日", QDate(2026, 1, 31), QDate(2026, 2, 28), u"翌月31日"},
        {u"30日後", QDate(2026, 11, 30), QDate(2026, 12, 30), u"30日後"},
        {u" ６０日後 ", QDate(2026, 12, 31), QDate(2027, 3, 1), u"60日後"},
    };
    for (const auto& c : cases) {
        const auto terms = PaymentTerms::parse(QString::fromUtf16(c.terms));
        ASSERT_TRUE(terms.ok()) << QString::fromUtf16(c.terms).toStdString();
        EXPECT_EQ(terms->dueDate(c.closing), c.due) << QString::fromUtf16(c.terms).toStdString();
        EXPECT_EQ(terms->text(), QString::fromUtf16(c.text));
        // Parsing text() again gives an equal value, so the written form holds everything the
        // terms mean.
        EXPECT_EQ(PaymentTerms::parse(terms->text()).value(), terms.value());
    }
}

TEST(PaymentTerms, TermsThatNameNoDayAreRefusedWithTheFormsThatWork) {
    // 翌月32日, 翌月0日 and 0日後 are refused along with forms naming no day at all.
    for (const char16_t* text : {u"", u"来月", u"翌月32日", u"翌月0日", u"0日後", u"3ヶ月後末", u"すぐ"}) {
        const auto terms = PaymentTerms::parse(QString::fromUtf16(text));
        ASSERT_FALSE(terms.ok()) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(
            terms.reason(),
            QStringLiteral(
                "支払条件「%1」が読めません。「翌月末」「翌々月10日」「30日後」のように入力してください。")
                .arg(QString::fromUtf16(text)));
    }
}

// The run key follows the date parts: {YYYY}{MM} or {MM} give a month like "2026-11", {YY} alone
// the year "2027", and none an empty run that never restarts; a counter wider than its N's is not
// cut, so 12345 gives R-12345.
TEST(NumberPattern, TheCounterRestartsAsTheDatePartsSay) {
    const struct {
        const char16_t* pattern;
        QDate date;
        qint64 counter;
        const char16_t* number;
        const char16_t* run;
    } cases[] = {
        {u"INV-{YYYY}{MM}-{NNN}", QDate(2026, 11, 20), 7, u"INV-202611-007", u"2026-11"},
        {u"R-{NNNN}", QDate(2026, 11, 20), 12, u"R-0012", u""},
        {u"R-{NNNN}", QDate(2026, 11, 20), 12345, u"R-12345", u""},
        {u"{YY}-{N}", QDate(2027, 1, 5), 3, u"27-3", u"2027"},
        {u"見{MM}{NN}", QDate(2026, 3, 1), 1, u"見0301", u"2026-03"},
    };
    for (const auto& c : cases) {
        const auto pattern = NumberPattern::parse(QString::fromUtf16(c.pattern));
        ASSERT_TRUE(pattern.ok()) << pattern.reason().toStdString();
        EXPECT_EQ(pattern->format(c.date, c.counter), QString::fromUtf16(c.number));
        EXPECT_EQ(pattern->runFor(c.date), QString::fromUtf16(c.run));
    }
}

// Refused are a pattern with no counter or two, an unknown part such as {DD}, an unclosed brace,
// one whose number would be too long, shown with a sample number, and one holding a character 伝票番号
// cannot take.
TEST(NumberPattern, APatternWithoutOneCounterOrWithUnknownPartsIsRefused) {
    const struct {
        const char16_t* pattern;
        QString reason;
    } cases[] = {
        {u"INV-{YYYY}",
         QStringLiteral("番号の形式「INV-{YYYY}」には連番（{N}、{NNN} など）をちょうど一つ入れてください。")},
        {u"{N}-{NN}",
         QStringLiteral("番号の形式「{N}-{NN}」には連番（{N}、{NNN} など）をちょうど一つ入れてください。")},
        {u"A-{DD}-{N}", QStringLiteral("番号の形式の「{DD}」は使えません。使えるのは {YYYY}、{YY}、{MM} "
                                       "と連番の {N}、{NNN} などです。")},
        {u"A-{NNN", QStringLiteral("番号の形式「A-{NNN」の「{」が「}」で閉じられていません。")},
        {u"請求書番号-{YYYY}{MM}-{NNNN}",
         QStringLiteral("番号の形式「請求書番号-{YYYY}{MM}-{NNNN}」では伝票番号が長すぎます（「請求書番号-"
                        "202612-0001」、半角 20 "
                        "文字、全角 10 文字まで）。")},
        {u"€-{N}", QStringLiteral("番号の形式「€-{N}」に伝票番号に使えない文字「€」があります。")},
    };
    for (const auto& c : cases) {
        const auto pattern = NumberPattern::parse(QString::fromUtf16(c.pattern));
        ASSERT_FALSE(pattern.ok()) << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(pattern.reason(), c.reason);
    }
}

} // namespace
} // namespace ledger
