#pragma once

#include "files/LegacyConverter.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class FileDialogs;
class Prompter;
} // namespace platform

namespace files {

// The window "DataConvert": picks a legacy slip file and its generation and hands
// them to the converter. Shown modally with exec().
class DataConvertDialog : public QDialog {
    Q_OBJECT
public:
    DataConvertDialog(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                      QWidget* parent = nullptr);

private:
    void browse();
    void convert();

    platform::FileDialogs& dialogs_;
    LegacyConverter converter_;

    QLabel* label5_;
    QGroupBox* frame1_;
    QLabel* label1_;
    QLineEdit* text1_;
    QPushButton* command1_;
    QGroupBox* frame2_;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QLabel* label2_;
    QPushButton* command2_;
    QPushButton* command3_;
    QLabel* label3_;
};

} // namespace files
