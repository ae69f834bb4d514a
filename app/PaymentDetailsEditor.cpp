/*
 * Applies the payment-details dialog's result to the slip and the settings. Every typed bank
 * account is checked, the set is written to the settings store only when it differs from the
 * stored one, and only then is the due date set on the slip. Any failure is told through the
 * prompter and stops the apply.
 */
#include "app/PaymentDetailsEditor.h"

#include "platform/Prompter.h"
#include "slip/Slip.h"

namespace app {

using platform::MessageIcon;

PaymentDetailsEditor::PaymentDetailsEditor(slip::Slip& slip, platform::SettingsStore& settings,
                                           platform::Prompter& prompter)
    : slip_(slip), settings_(settings), prompter_(prompter) {}

QDate PaymentDetailsEditor::dueDate() const {
    return slip_.dueDate();
}

slip::BankAccounts PaymentDetailsEditor::storedAccounts() const {
    return slip::readStoredBankAccounts(settings_);
}

bool PaymentDetailsEditor::apply(const QDate& due, const slip::BankAccounts& typed) {
    slip::BankAccounts accounts;
    // The first account that fails its check ends the apply. Nothing is stored and the due date is
    // left as it was.
    for (size_t i = 0; i < accounts.size(); ++i) {
        const auto checked = slip::checkedBankAccount(typed[i]);
        if (!checked) {
            prompter_.tell(checked.reason(), MessageIcon::Warning);
            return false;
        }
        accounts[i] = *checked;
    }
    // Unchanged accounts skip the write, so a settings file that cannot be written only matters
    // when something changed.
    if (accounts != storedAccounts()) {
        const platform::SettingsWriteResult stored = slip::storeBankAccounts(settings_, accounts);
        if (!stored.ok) {
            prompter_.tell(QStringLiteral("振込先を記録できませんでした。\n設定ファイル: %1\n理由: %2")
                               .arg(stored.file, stored.reason),
                           MessageIcon::Error);
            return false;
        }
    }
    // Set last, so a failed check or store leaves the slip untouched.
    slip_.setDueDate(due);
    return true;
}

} // namespace app
