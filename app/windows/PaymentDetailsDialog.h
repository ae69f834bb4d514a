#pragma once

#include "slip/BankAccount.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace app {

class PaymentDetailsEditor;

// The dialog "お支払期限・振込先": the slip's due date and the two accounts stored with
// the issuer block, which today's invoices print.
class PaymentDetailsDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDetailsDialog(PaymentDetailsEditor& editor, QWidget* parent = nullptr);

    void accept() override;

private:
    struct AccountBoxes {
        QLineEdit* bank = nullptr;
        QLineEdit* branch = nullptr;
        QComboBox* type = nullptr;
        QLineEdit* number = nullptr;
        QLineEdit* holder = nullptr;
    };

    slip::BankAccounts typedAccounts() const;

    PaymentDetailsEditor& editor_;
    QCheckBox* hasDueDate_ = nullptr;
    QDateEdit* dueDate_ = nullptr;
    std::array<AccountBoxes, slip::kBankAccountCount> accounts_;
};

} // namespace app
