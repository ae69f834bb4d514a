#pragma once

#include "slip/BankAccount.h"

#include <QDate>

namespace platform {
class Prompter;
class SettingsStore;
} // namespace platform

namespace slip {
class Slip;
} // namespace slip

namespace app {

// What the dialog お支払期限・振込先 does without its widgets: the slip's due date, and the
// accounts stored with the issuer block that today's invoices print.
class PaymentDetailsEditor {
public:
    PaymentDetailsEditor(slip::Slip& slip, platform::SettingsStore& settings, platform::Prompter& prompter);

    // Invalid when the slip has none.
    QDate dueDate() const;
    slip::BankAccounts storedAccounts() const;

    // The accounts are checked and stored, then the due date (an invalid date for none)
    // becomes the slip's, which counts as a change of the slip when it differs. An account
    // that cannot be taken, or a store that fails, is said and nothing is changed; false then.
    bool apply(const QDate& due, const slip::BankAccounts& typed);

private:
    slip::Slip& slip_;
    platform::SettingsStore& settings_;
    platform::Prompter& prompter_;
};

} // namespace app
