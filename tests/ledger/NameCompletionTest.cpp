/*
 * Checks `NameCompletion::offers()`. It returns indexes into `candidates()` for entries whose name
 * or code holds the typed text, ignoring character width and case. Results are ordered by group,
 * then by use count, then by name, and cut to a limit.
 */
#include "ledger/NameCompletion.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace ledger {
namespace {

// Turns the returned indexes back into names, so the expectations read as lists of names.
QStringList offered(const NameCompletion& completion, const QString& typed, int limit = 10) {
    QStringList names;
    for (int index : completion.offers(typed, limit))
        names << completion.candidates()[static_cast<size_t>(index)].name;
    return names;
}

TEST(NameCompletion, OffersWhatHoldsTheTextByGroupThenUseThenName) {
    // The third value is the group and the fourth the use count. In the first expectation 試食品 has
    // 500 uses but comes last, in group 1. 食パン and 食器レンタル tie at 40 uses and fall to name order.
    const NameCompletion completion({
        {QStringLiteral("食パン"), QStringLiteral("B01"), 0, 40},
        {QStringLiteral("ショクパン（ハーフ）"), {}, 0, 2},
        {QStringLiteral("ギフト箱"), QStringLiteral("G01"), 0, 90},
        {QStringLiteral("食器レンタル"), {}, 0, 40},
        {QStringLiteral("試食品"), {}, 1, 500},
    });
    EXPECT_EQ(
        offered(completion, QStringLiteral("食")),
        QStringList({QStringLiteral("食パン"), QStringLiteral("食器レンタル"), QStringLiteral("試食品")}));
    // Width and case do not matter, for the name and for the code.
    EXPECT_EQ(offered(completion, QStringLiteral("ｼｮｸ")),
              QStringList({QStringLiteral("ショクパン（ハーフ）")}));
    // A half-width-insensitive match on the code: full-width ｇ０ finds ギフト箱 through G01.
    EXPECT_EQ(offered(completion, QStringLiteral("ｇ０")), QStringList({QStringLiteral("ギフト箱")}));
    EXPECT_EQ(offered(completion, QStringLiteral("食"), 1), QStringList({QStringLiteral("食パン")}));
    // Text of only spaces offers nothing.
    EXPECT_TRUE(offered(completion, QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(offered(completion, QStringLiteral("ケーキ")).isEmpty());
}

} // namespace
} // namespace ledger
