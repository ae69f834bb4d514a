/*
 * Checks that checkedBankAccount turns typed entries into stored form or a refusal with its
 * message. It also checks that two accounts are stored and read back through an in-memory settings
 * store whose writes can be made to fail.
 */
#include "slip/BankAccount.h"
#include "tests/support/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace slip {
namespace {

TEST(BankAccount, TypedAccountsAreMadeIntoTheBanksFormOrRefusedWithTheReason) {
    // kept is the normalized account and refusal is null when accepted. Full-width digits
    // "１２３４５６７" become "1234567", and half-width katakana with surrounding blanks becomes trimmed
    // full-width katakana. An all-empty account is accepted. A blank field, an unknown kind, a
    // hyphen, more than 8 digits or non-katakana holders are refused.
    const struct {
        BankAccount typed;
        BankAccount kept;
        const char16_t* refusal;
    } cases[] = {
        {{"みどり銀行", "本店", "普通", "１２３４５６７", " ﾍﾟﾘﾄﾞｼﾖｳﾃﾝ "},
         {"みどり銀行", "本店", "普通", "1234567", "ペリドシヨウテン"},
         nullptr},
        {{"みどり銀行", "本店", "当座", "1234567", "カ）ペリド"},
         {"みどり銀行", "本店", "当座", "1234567", "カ）ペリド"},
         nullptr},
        {{}, {}, nullptr},
        {{"みどり銀行", "", "普通", "1234567", "ペリド"},
         {},
         u"振込先の銀行名、支店名、口座番号、口座名義をすべて入力してください。"},
        {{"みどり銀行", "本店", "定期", "1234567", "ペリド"},
         {},
         u"口座の種類は「普通」「当座」「貯蓄」のどれかにしてください。"},
        {{"みどり銀行", "本店", "普通", "123-4567", "ペリド"},
         {},
         u"口座番号「123-4567」は 8 桁までの数字で入力してください。"},
        {{"みどり銀行", "本店", "普通", "123456789", "ペリド"},
         {},
         u"口座番号「123456789」は 8 桁までの数字で入力してください。"},
        {{"みどり銀行", "本店", "普通", "1234567", "ペリド商店"},
         {},
         u"口座名義「ペリド商店」はカタカナで入力してください。"},
    };
    for (const auto& c : cases) {
        const auto checked = checkedBankAccount(c.typed);
        // line() joins the fields with single spaces, as the storage test shows.
        SCOPED_TRACE(c.typed.line().toStdString());
        if (c.refusal) {
            ASSERT_FALSE(checked.ok());
            EXPECT_EQ(checked.reason(), QString::fromUtf16(c.refusal));
        } else {
            ASSERT_TRUE(checked.ok()) << checked.reason().toStdString();
            // Dereferencing the result gives the normalized account.
            EXPECT_EQ(*checked, c.kept);
        }
    }
}

TEST(BankAccount, TwoAccountsAreStoredWithTheIssuerAndReadBack) {
    testsupport::MemorySettingsStore settings;
    // With nothing stored, the first account read back is empty.
    EXPECT_TRUE(readStoredBankAccounts(settings)[0].isEmpty());
    const BankAccounts accounts = {BankAccount{"みどり銀行", "本店", "普通", "1234567", "ペリドシヨウテン"},
                                   BankAccount{"ゆうちょ銀行", "〇一八支店", "当座", "0123456", "ペリド"}};
    ASSERT_TRUE(storeBankAccounts(settings, accounts).ok);
    EXPECT_EQ(readStoredBankAccounts(settings), accounts);
    EXPECT_EQ(accounts[0].line(), QStringLiteral("みどり銀行 本店 普通 1234567 ペリドシヨウテン"));
    settings.failWrites("Permission denied");
    const platform::SettingsWriteResult failed = storeBankAccounts(settings, accounts);
    EXPECT_FALSE(failed.ok);
    // A failed store hands back the settings store's own reason unchanged.
    EXPECT_EQ(failed.reason, QStringLiteral("Permission denied"));
}

} // namespace
} // namespace slip
