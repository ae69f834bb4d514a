#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace ledger {

struct LedgerEntry;

// Asks the reason for voiding an entry. OK without a reason does not close it: it says
// what is missing and waits, so what was chosen is not lost.
class VoidDialog : public QDialog {
    Q_OBJECT
public:
    VoidDialog(const LedgerEntry& entry, QWidget* parent = nullptr);

    QString reason() const;
    QLabel* missing() const { return missing_; }

    void accept() override;

private:
    QLineEdit* reason_ = nullptr;
    QLabel* missing_ = nullptr;
};

} // namespace ledger
