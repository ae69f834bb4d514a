#pragma once

#include "platform/Result.h"
#include "platform/SettingsStore.h"

#include <QString>
#include <array>

namespace slip {

// An account the business is paid into (振込先), printed on its invoices under today's
// rules. It is stored with the issuer block; two at most.
struct BankAccount {
    QString bank;   // 銀行名
    QString branch; // 支店名
    QString type;   // 普通, 当座 or 貯蓄
    QString number; // 口座番号
    QString holder; // 口座名義, in katakana as the bank writes it

    bool isEmpty() const {
        return bank.isEmpty() && branch.isEmpty() && type.isEmpty() && number.isEmpty() && holder.isEmpty();
    }
    bool operator==(const BankAccount&) const = default;
    // "みどり銀行 本店 普通 1234567 ペリドシヨウテン": the line an invoice prints.
    QString line() const;
};

inline constexpr int kBankAccountCount = 2;
using BankAccounts = std::array<BankAccount, kBankAccountCount>;

// The account as typed made into its one form (digits and katakana made full- or
// half-width as banks write them, blanks trimmed), or why it cannot be an account:
// a number that is not 1 to 8 digits, a holder not in katakana, a part missing.
// An account left wholly empty is taken as none.
platform::Result<BankAccount> checkedBankAccount(const BankAccount& typed);

BankAccounts readStoredBankAccounts(const platform::SettingsStore& settings);
// Stops at the first value that cannot be stored and says why.
platform::SettingsWriteResult storeBankAccounts(platform::SettingsStore& settings,
                                                const BankAccounts& accounts);

} // namespace slip
