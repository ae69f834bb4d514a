/*
 * Tests that PaymentDetailsEditor::apply sets the slip's due date and stores the bank accounts
 * through the settings store. They also check that a refused account or a failed settings write is
 * reported through the prompter, makes apply return false, and leaves the slip's due date and
 * changed flag as they were.
 */
#include "app/PaymentDetailsEditor.h"
#include "slip/Slip.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace app {
namespace {

using platform::MessageIcon;

const slip::BankAccounts kAccounts = {
    slip::BankAccount{"みどり銀行", "本店", "普通", "1234567", "ペリドシヨウテン"}, slip::BankAccount{}};

TEST(PaymentDetailsEditor, TheAccountsAreStoredAndTheDueDateBecomesTheSlips) {
    slip::Slip slip;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    PaymentDetailsEditor editor(slip, settings, prompter);
    slip::BankAccounts typed = kAccounts;
    // Full-width digits are typed here, yet the stored accounts must equal kAccounts, so apply is
    // expected to store the number in half-width digits.
    typed[0].number = QStringLiteral("１２３４５６７");
    ASSERT_TRUE(editor.apply(QDate(2026, 12, 31), typed));
    EXPECT_EQ(slip.dueDate(), QDate(2026, 12, 31));
    EXPECT_TRUE(slip.isChanged());
    EXPECT_EQ(editor.storedAccounts(), kAccounts);

    slip.setDatare("0");
    // An invalid date still succeeds: it clears the slip's due date and marks the slip changed
    // again.
    ASSERT_TRUE(editor.apply(QDate(), kAccounts));
    EXPECT_FALSE(slip.dueDate().isValid());
    EXPECT_TRUE(slip.isChanged());
}

TEST(PaymentDetailsEditor, ARefusedAccountOrAFailedStoreIsSaidAndChangesNothing) {
    slip::Slip slip;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    PaymentDetailsEditor editor(slip, settings, prompter);
    slip::BankAccounts typed = kAccounts;
    // A holder name in hiragana is refused, and the warning quotes that name.
    typed[1] = {"ゆうちょ銀行", "〇一八支店", "普通", "0123456", "ぺりど"};
    prompter.expectNotice(QStringLiteral("口座名義「ぺりど」はカタカナで入力してください。"),
                          MessageIcon::Warning);
    EXPECT_FALSE(editor.apply(QDate(2026, 12, 31), typed));
    EXPECT_FALSE(slip.dueDate().isValid());
    // Nothing is stored when any account is refused, so the first account is still empty.
    EXPECT_TRUE(editor.storedAccounts()[0].isEmpty());

    // From here on, every settings write fails with this reason, which the error notice repeats
    // along with the settings file path.
    settings.failWrites("Permission denied");
    prompter.expectNotice(
        QStringLiteral("振込先を記録できませんでした。\n"
                       "設定ファイル: /home/user/.config/perido/perido.ini\n理由: Permission denied"),
        MessageIcon::Error);
    EXPECT_FALSE(editor.apply(QDate(2026, 12, 31), kAccounts));
    EXPECT_FALSE(slip.dueDate().isValid());
    EXPECT_FALSE(slip.isChanged());
}

} // namespace
} // namespace app
