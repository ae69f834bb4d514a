/*
 * Builds a form for the slip's due date and its bank accounts from what the editor holds, and on
 * OK hands the editor everything typed in one call. The constructor reads editor_.dueDate() and
 * editor_.storedAccounts() once. typedAccounts() reads the boxes back by the same index the
 * constructor filled them. accept() closes the dialog only when editor_.apply() returns true, so a
 * refused entry leaves every typed value on screen.
 */
#include "app/windows/PaymentDetailsDialog.h"

#include "app/PaymentDetailsEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// A box named as its caption reads, so a screen reader says what it holds.
template <typename Box>
Box* addRow(QFormLayout* form, const QString& caption, const QString& name, Box* box) {
    // The object name and the accessible name are one string, such as "振込先2 銀行名", so each box is
    // found and spoken by its account's number and its caption.
    box->setObjectName(name);
    box->setAccessibleName(name);
    auto* label = new QLabel(caption);
    // The buddy ties the caption to the box it describes, so the caption leads to the box.
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

} // namespace

PaymentDetailsDialog::PaymentDetailsDialog(PaymentDetailsEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("お支払期限・振込先"));
    setWindowTitle(QStringLiteral("お支払期限・振込先"));
    auto* layout = new QVBoxLayout(this);

    auto* due = new QHBoxLayout;
    hasDueDate_ = new QCheckBox(QStringLiteral("お支払期限(&D)"), this);
    hasDueDate_->setObjectName(QStringLiteral("お支払期限あり"));
    dueDate_ = new QDateEdit(this);
    dueDate_->setObjectName(QStringLiteral("お支払期限"));
    dueDate_->setAccessibleName(QStringLiteral("お支払期限"));
    dueDate_->setCalendarPopup(true);
    dueDate_->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    // An invalid date from the editor means no due date. The check box starts unchecked and the
    // date box starts disabled, showing today so that ticking it opens on a real day.
    const QDate current = editor_.dueDate();
    hasDueDate_->setChecked(current.isValid());
    dueDate_->setDate(current.isValid() ? current : QDate::currentDate());
    dueDate_->setEnabled(current.isValid());
    // Ticking enables the date box. A date left in a disabled box is not passed on, because
    // accept() reads it only while the check box is ticked.
    connect(hasDueDate_, &QCheckBox::toggled, dueDate_, &QWidget::setEnabled);
    due->addWidget(hasDueDate_);
    due->addWidget(dueDate_, 1);
    layout->addLayout(due);

    const slip::BankAccounts stored = editor_.storedAccounts();
    // Accounts are indexed from 0 in accounts_ and stored but numbered from 1 in captions and
    // names, so index 0 is shown as 振込先1.
    for (int i = 0; i < slip::kBankAccountCount; ++i) {
        const QString n = QString::number(i + 1);
        auto* group = new QGroupBox(QStringLiteral("振込先%1").arg(n), this);
        auto* form = new QFormLayout(group);
        AccountBoxes& boxes = accounts_[static_cast<size_t>(i)];
        const slip::BankAccount& account = stored[static_cast<size_t>(i)];
        boxes.bank = addRow(form, QStringLiteral("銀行名"), QStringLiteral("振込先%1 銀行名").arg(n),
                            new QLineEdit(account.bank));
        boxes.branch = addRow(form, QStringLiteral("支店名"), QStringLiteral("振込先%1 支店名").arg(n),
                              new QLineEdit(account.branch));
        boxes.type =
            addRow(form, QStringLiteral("種類"), QStringLiteral("振込先%1 種類").arg(n), new QComboBox);
        // The first item is empty so an account with no type can be shown. A stored type that
        // matches none of the items leaves that empty first item selected.
        boxes.type->addItems(
            {QString(), QStringLiteral("普通"), QStringLiteral("当座"), QStringLiteral("貯蓄")});
        boxes.type->setCurrentText(account.type);
        boxes.number = addRow(form, QStringLiteral("口座番号"), QStringLiteral("振込先%1 口座番号").arg(n),
                              new QLineEdit(account.number));
        boxes.holder = addRow(form, QStringLiteral("口座名義（カタカナ）"),
                              QStringLiteral("振込先%1 口座名義").arg(n), new QLineEdit(account.holder));
        layout->addWidget(group);
    }
    auto* note = new QLabel(QStringLiteral("お支払期限と振込先は、現行の税制の請求書に印刷されます。"
                                           "振込先はすべての伝票に共通で、発行者情報とともに記録されます。"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

slip::BankAccounts PaymentDetailsDialog::typedAccounts() const {
    slip::BankAccounts typed;
    // Each account is read back in the constructor's order: bank, branch, type, number, holder.
    // The type is the chosen item's text, which is empty for the first item.
    for (size_t i = 0; i < typed.size(); ++i) {
        const AccountBoxes& boxes = accounts_[i];
        typed[i] = {boxes.bank->text(), boxes.branch->text(), boxes.type->currentText(), boxes.number->text(),
                    boxes.holder->text()};
    }
    return typed;
}

// An unchecked due date is passed as a null QDate, the same form the constructor reads as "no due
// date".
void PaymentDetailsDialog::accept() {
    // A refused account is said by the editor; the dialog stays open to mend it.
    if (editor_.apply(hasDueDate_->isChecked() ? dueDate_->date() : QDate(), typedAccounts()))
        QDialog::accept();
}

} // namespace app
