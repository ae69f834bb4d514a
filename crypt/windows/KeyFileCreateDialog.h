#pragma once

#include "crypt/KeyFileGenerator.h"

#include <QDialog>

class QLineEdit;

namespace platform {
class FileDialogs;
class Prompter;
} // namespace platform

namespace cipher {

// The window "KeyFileCreate": takes a loop count and hands it to the key file
// generator, which runs on the encrypt window's cipher. Shown modally from that window.
class KeyFileCreateDialog : public QDialog {
    Q_OBJECT
public:
    KeyFileCreateDialog(platform::Prompter& prompter, platform::FileDialogs& dialogs, clsCryptFile& cCrypt,
                        QWidget* parent = nullptr);
    ~KeyFileCreateDialog() override;

private:
    KeyFileGenerator generator_;

    QLineEdit* loopkai_;
};

} // namespace cipher
