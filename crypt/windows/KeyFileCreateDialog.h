#pragma once

#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/KeyFileGenerator.h"
#include "crypt/clsCryptFile.h"

#include <QDialog>

class QLineEdit;

namespace platform {
class FileDialogs;
class Prompter;
} // namespace platform

namespace cipher {

// The window "KeyFileCreate": takes a loop count and hands it to the key file
// generator. Shown modally from the encrypt window.
class KeyFileCreateDialog : public QDialog {
    Q_OBJECT
public:
    KeyFileCreateDialog(platform::Prompter& prompter, platform::FileDialogs& dialogs,
                        QWidget* parent = nullptr);
    ~KeyFileCreateDialog() override;

private:
    KeyExchangeKeyStore keys_;
    clsCryptFile cCrypt;
    KeyFileGenerator generator_;

    QLineEdit* loopkai_;
};

} // namespace cipher
