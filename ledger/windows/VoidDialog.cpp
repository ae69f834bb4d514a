#include "ledger/windows/VoidDialog.h"

#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerEntry.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledger {

VoidDialog::VoidDialog(const LedgerEntry& entry, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("取消"));
    setWindowTitle(QStringLiteral("取消"));
    // The question as the browser words it, every value in it shown as it is.
    auto* text = new QLabel(LedgerBrowser::voidQuestion(entry), this);
    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("取消の理由"));
    reason_->setAccessibleName(QStringLiteral("取消の理由"));
    text->setBuddy(reason_);
    missing_ = new QLabel(this);
    missing_->setObjectName(QStringLiteral("取消の理由がありません"));
    missing_->setStyleSheet(QStringLiteral("color: #b00000"));
    missing_->hide();
    // Once a reason is typed, what was missing is no longer said.
    connect(reason_, &QLineEdit::textChanged, missing_, &QLabel::hide);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取消する"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("やめる"));
    connect(buttons, &QDialogButtonBox::accepted, this, &VoidDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VoidDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(reason_);
    layout->addWidget(missing_);
    layout->addWidget(buttons);
}

QString VoidDialog::reason() const {
    return reason_->text().trimmed();
}

void VoidDialog::accept() {
    if (reason().isEmpty()) {
        missing_->setText(QStringLiteral("取消の理由を入力してください。理由は取消の記録に残ります。"));
        missing_->show();
        // Said to a screen reader too, and the typing goes back where it is needed.
        missing_->setAccessibleName(missing_->text());
        reason_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace ledger
