/*
 * Builds the fixed issuer dialog in twips: four boxes for the issuer block and a fifth for the
 * registration number, all backed by an IssuerEditor. It opens filled from editor_.opening(). The
 * recall button loads the registered block, and the store button saves the edits and the number.
 * The apply button writes the edits into the slip and accepts, while the close button rejects and
 * writes nothing. edited() and fill() map the four boxes to IssuerInfo in the one order company,
 * address1, address2, person.
 */
#include "app/windows/IssuerDialog.h"

#include "app/IssuerEditor.h"
#include "app/windows/DialogLayout.h"
#include "app/windows/SlipTextGuard.h"
#include "platform/Cp932Validator.h"
#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"

#include <QGroupBox>
#include <QKeyEvent>

namespace app {

IssuerDialog::IssuerDialog(IssuerEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("発行者情報"));
    setWindowTitle(QStringLiteral("発行者情報登録"));
    // 7020 by 5385 twips of client area, the frame below filling it less a 240-twip margin.
    layout::fixDialog(this, 7020, 5385);

    auto* frame = new QGroupBox(QStringLiteral("発行者情報"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(platform::twipRect(240, 240, 6495, 4935));

    QLabel* company =
        layout::label(frame, QStringLiteral("Label1"), QStringLiteral("会社名/担当部署"), 360, 480);
    QLabel* address = layout::label(frame, QStringLiteral("Label2"), QStringLiteral("所在地"), 360, 960);
    QLabel* person = layout::label(frame, QStringLiteral("Label3"), QStringLiteral("担当者"), 360, 1800);
    // One row per box of texts_, in order: its top and the byte limit it is guarded to. The third
    // row (1320) is the address's second line. The limits 40, 40, 40, 30 are the half-width counts
    // that Label6 states. The rows must stay as many as texts_.
    const struct {
        int top;
        int maxBytes;
    } boxes[] = {{480, 40}, {960, 40}, {1320, 40}, {1800, 30}};
    for (size_t i = 0; i < texts_.size(); ++i) {
        // i + 1 names the boxes Text1 to Text4.
        texts_[i] = layout::textBox(frame, QStringLiteral("Text%1").arg(i + 1), 1920, boxes[i].top, 4335);
        // The box is captured by value, so each box reports its own message beside itself.
        guardSlipText(texts_[i], boxes[i].maxBytes,
                      [box = texts_[i]](const QString& message) { tellBesideBox(box, message); });
    }
    // Without names of their own the boxes would all be announced by the frame's title.
    platform::linkCaption(company, texts_[0]);
    platform::linkCaption(address, texts_[1]);
    // The second address line has no caption, so it is named from the address caption plus "2行目".
    platform::nameBox(texts_[2], QStringLiteral("%1 2行目").arg(platform::spokenCaption(address->text())));
    platform::linkCaption(person, texts_[3]);
    // The registration number sits in the room below the person in charge.
    QLabel* numberCaption =
        layout::label(frame, QStringLiteral("Label7"), QStringLiteral("登録番号"), 360, 2160);
    number_ = layout::textBox(frame, QStringLiteral("Text5"), 1920, 2160, 4335);
    platform::linkCaption(numberCaption, number_);
    // The number box is not guarded like the others; it takes a Cp932Validator given 40 instead.
    number_->setValidator(new platform::Cp932Validator(40, number_));
    number_->setPlaceholderText(QStringLiteral("T と13桁の数字（例: T1234567890122）"));
    layout::label(
        frame, QStringLiteral("Label5"),
        QStringLiteral("※　会社名などの各項目は推奨する入力項目で、無視して所在地の２行目に電話番号などを"
                       "書いて頂いても構いません。"),
        360, 2520, 5895, 375);
    layout::label(
        frame, QStringLiteral("Label6"),
        QStringLiteral("※　会社名は半角で40文字、所在地は半角で１行40文字、担当者は半角で30文字まで正常に"
                       "表示することができます。全角の場合は半分の文字数になります。"),
        360, 3000, 5775, 735);

    QPushButton* recall =
        layout::button(frame, QStringLiteral("Command4"), QStringLiteral("レジストリの値を呼び出す(&1)"), 360,
                       3840, 2775, 375);
    QPushButton* store =
        layout::button(frame, QStringLiteral("Command1"), QStringLiteral("この値をレジストリに記録する(&2)"),
                       3240, 3840, 2775, 375);
    QPushButton* apply = layout::button(frame, QStringLiteral("Command3"),
                                        QStringLiteral("書類の情報を変更して終了(&3)"), 360, 4320, 2775, 375);
    QPushButton* close = layout::button(frame, QStringLiteral("Command2"), QStringLiteral("閉じる(&9)"), 3240,
                                        4320, 2775, 375);
    // Overwrites all five boxes, so unsaved edits are lost.
    connect(recall, &QPushButton::clicked, this, [this] {
        fill(editor_.recall());
        number_->setText(editor_.registrationNumber());
    });
    // Only a successful store rewrites the number; on failure the typed text stays for correcting.
    connect(store, &QPushButton::clicked, this, [this] {
        // The number shows as it was stored: plain digits and a capital T.
        if (editor_.store(edited(), number_->text()))
            number_->setText(editor_.registrationNumber());
    });
    // The slip changes only here, and the dialog then closes as Accepted.
    connect(apply, &QPushButton::clicked, this, [this] {
        editor_.apply(edited());
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Nine widgets chained by eight setTabOrder calls, boxes first, then the buttons in their
    // on-screen order.
    const QList<QWidget*> order = {texts_[0], texts_[1], texts_[2], texts_[3], number_,
                                   recall,    store,     apply,     close};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    fill(editor_.opening());
    number_->setText(editor_.registrationNumber());
    texts_[0]->setFocus();
    platform::EnterPressesButton::installOn(this);
}

// Same field order as fill(), so a recall followed by a store round-trips unchanged.
slip::IssuerInfo IssuerDialog::edited() const {
    return {texts_[0]->text(), texts_[1]->text(), texts_[2]->text(), texts_[3]->text()};
}

// Stored and loaded texts are shown whole, even beyond what typing allows.
void IssuerDialog::fill(const slip::IssuerInfo& issuer) {
    texts_[0]->setText(issuer.company);
    texts_[1]->setText(issuer.address1);
    texts_[2]->setText(issuer.address2);
    texts_[3]->setText(issuer.person);
}

} // namespace app

namespace app {

// Enter in a text box would press whichever button Qt made the default, the
// recall among them, and lose the edits: only a focused button answers Enter.
void IssuerDialog::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter count; accepting the event stops it reaching
    // QDialog, which is what would press the default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !qobject_cast<QPushButton*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace app
