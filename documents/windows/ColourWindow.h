#pragma once

#include "documents/ColourChoice.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace slip {
class SlipSession;
}

namespace documents {

// The colour window "Color_Mod1": five preset colours for the document whose key is
// in Color_Mode. Entering a colour code is shown but refused.
class ColourWindow : public QDialog {
    Q_OBJECT
public:
    ColourWindow(slip::SlipSession& session, QWidget* parent = nullptr);

    // The colour button of a preview: hands the kind's key over and shows this window
    // modally over the preview.
    static void openFor(DocumentKind kind, slip::SlipSession& session, QWidget* preview);

private:
    void presetMode();

    ColourChoice choice_;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QLineEdit* text1_;
    QPushButton* command1_;
};

} // namespace documents
