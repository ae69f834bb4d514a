/*
 * Lays out the remarks dialog at fixed positions through the layout helpers, fills its two lines
 * from editor_.opening() and, on OK, gives both lines to editor_.accept() before closing. Cancel
 * closes without calling the editor, so the slip keeps the remarks it had.
 */
#include "app/windows/RemarksDialog.h"

#include "app/RemarksEditor.h"
#include "app/windows/DialogLayout.h"
#include "app/windows/SlipTextGuard.h"
#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"

namespace app {

RemarksDialog::RemarksDialog(RemarksEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("備考"));
    setWindowTitle(QStringLiteral("備考欄の編集"));
    layout::fixDialog(this, 8115, 3000);

    layout::label(this, QStringLiteral("Label1"), QStringLiteral("備考欄の編集"), 360, 120, 1095);
    layout::label(
        this, QStringLiteral("Label2"),
        QStringLiteral("伝票の備考欄（伝票下部にあります）に記述する文を入力してＯＫを押して下さい。"
                       "２行まで入力できます。"),
        600, 600, 6255, 375);
    QLabel* caption1 = layout::label(this, QStringLiteral("Label3"), QStringLiteral("Line1"), 360, 1200);
    line1_ = layout::textBox(this, QStringLiteral("備考1"), 960, 1200, 6615);
    QLabel* caption2 = layout::label(this, QStringLiteral("Label4"), QStringLiteral("Line2"), 360, 1680);
    line2_ = layout::textBox(this, QStringLiteral("備考2"), 960, 1680, 6615);
    // "Line1" alone would not say whose line it is.
    for (auto [caption, line] : {std::pair{caption1, line1_}, std::pair{caption2, line2_}}) {
        caption->setBuddy(line);
        // Each box is spoken as 備考 followed by the spoken form of its own caption, so the two
        // boxes differ only by that caption.
        platform::nameBox(line, QStringLiteral("備考 %1").arg(platform::spokenCaption(caption->text())));
    }
    // No length limit; only what a slip file can hold.
    for (QLineEdit* line : {line1_, line2_})
        guardSlipText(line, 0, [line](const QString& message) { tellBesideBox(line, message); });
    line1_->setMaxLength(32767 * 1024);
    line2_->setMaxLength(32767 * 1024);

    QPushButton* ok =
        layout::button(this, QStringLiteral("Command1"), QStringLiteral("O K (&O)"), 2040, 2280, 1455, 375);
    QPushButton* cancel = layout::button(this, QStringLiteral("Command2"), QStringLiteral("Cancel (&C)"),
                                         4560, 2280, 1455, 375);
    // OK goes through ok() so the editor gets the text before the dialog closes. Cancel goes
    // straight to reject() and never touches the editor.
    connect(ok, &QPushButton::clicked, this, [this] { this->ok(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Tab runs from OK to Cancel, then to the first line and the second, starting from OK where
    // focus is put below.
    setTabOrder(ok, cancel);
    setTabOrder(cancel, line1_);
    setTabOrder(line1_, line2_);

    // The lines open with the editor's copies and OK holds focus, so the dialog opens ready to
    // confirm the remarks as they stand.
    const auto [text1, text2] = editor_.opening();
    line1_->setText(text1);
    line2_->setText(text2);
    ok->setFocus();
    platform::EnterPressesButton::installOn(this);
}

// The editor is given both lines even when neither changed, and always before accept() closes the
// dialog.
void RemarksDialog::ok() {
    editor_.accept(line1_->text(), line2_->text());
    accept();
}

} // namespace app
