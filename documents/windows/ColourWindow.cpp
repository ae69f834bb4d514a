/*
 * Implements the modal colour window. It has a row of preset buttons, each of which hands its
 * colour to the ColourChoice and closes the window with accept. It also has a colour-code option,
 * which can be selected but is refused at once. The choice is built from the session's vars,
 * settings and prompter, and openFor hands the document kind over through those same vars before
 * the window exists.
 */
#include "documents/windows/ColourWindow.h"

#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/WindowLayout.h"
#include "slip/SlipSession.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace documents {

ColourWindow::ColourWindow(slip::SlipSession& session, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags),
      choice_(session.vars(), session.settings(), session.prompter()) {
    setObjectName(QStringLiteral("Color_Mod1"));
    setWindowTitle(QStringLiteral("色変更"));
    setFixedSize(platform::twipsToPixels(4215), platform::twipsToPixels(3705));

    option1_ = platform::place(new QRadioButton(QStringLiteral("定型色選択"), this),
                               QStringLiteral("Option1"), {240, 240, 1335, 255});
    // The preset buttons start at x 1080 and step 480 twips, each 375 wide, in the order
    // presetColours gives.
    int left = 1080;
    for (const PresetColour& preset : presetColours()) {
        auto* button =
            platform::place(new QPushButton(preset.button, this), preset.button, {left, 600, 375, 375});
        button->setAutoDefault(false);
        // A click stores the preset through choice_ and then accepts, so choosing a colour also
        // closes the window.
        connect(button, &QPushButton::clicked, this, [this, &preset] {
            choice_.choose(preset);
            accept();
        });
        left += 480;
    }
    option2_ = platform::place(new QRadioButton(QStringLiteral("色コード入力"), this),
                               QStringLiteral("Option2"), {240, 1680, 1575, 255});
    text1_ = platform::place(new QLineEdit(this), QStringLiteral("Text1"), {1080, 2040, 1575, 375});
    // Named apart from the option that enables it, which reads 色コード入力.
    platform::nameBox(text1_, QStringLiteral("色コード"));
    // The code box takes the button colour as its background, so it looks inactive as well as
    // being disabled.
    QPalette palette = text1_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    text1_->setPalette(palette);
    command1_ = platform::place(new QPushButton(QStringLiteral("OK (&O)"), this), QStringLiteral("Command1"),
                                {2880, 2040, 855, 375});
    command1_->setAutoDefault(false);
    auto* close = platform::place(new QPushButton(QStringLiteral("閉じる (&Close)"), this),
                                  QStringLiteral("Command2"), {1320, 3120, 1455, 375});
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* options = new QButtonGroup(this);
    options->addButton(option1_);
    options->addButton(option2_);
    connect(option1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            presetMode();
    });
    // Selecting 色コード入力 lets choice_ refuse it, then moves the selection back to 定型色選択, whose
    // handler disables the box and OK again.
    connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        choice_.refuseColourCode();
        option1_->setChecked(true);
    });
    // Checking option1 runs presetMode through its toggled handler. The direct call as well leaves
    // the box and OK disabled even if no toggle is emitted.
    option1_->setChecked(true);
    presetMode();

    platform::EnterPressesButton::installOn(this);
    platform::centreOnScreen(*this);
}

void ColourWindow::presetMode() {
    text1_->setEnabled(false);
    command1_->setEnabled(false);
}

void ColourWindow::openFor(DocumentKind kind, slip::SlipSession& session, QWidget* preview) {
    // The kind's key goes into the vars before the window builds its ColourChoice from them; exec
    // blocks until the window closes.
    ColourChoice::handOver(session.vars(), kind);
    ColourWindow window(session, preview);
    window.exec();
}

} // namespace documents
