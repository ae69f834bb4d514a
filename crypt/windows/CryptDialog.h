#pragma once

#include "crypt/CryptStartProcedure.h"
#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/clsCryptFile.h"
#include "crypt/windows/BusyWork.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class FileDialogs;
class Prompter;
class SettingsStore;
} // namespace platform

namespace cipher {

// The windows "暗号化" (encrypt) and "復号化" (decrypt): a source, a destination
// and a pass phrase or key file, handed to the start procedure. The encrypt window
// also chooses the format (remembered per user); the decrypt window shows the
// format of the chosen file. Shown modally.
class CryptDialog : public QDialog {
    Q_OBJECT
public:
    CryptDialog(CryptDirection direction, platform::Prompter& prompter, platform::FileDialogs& dialogs,
                platform::SettingsStore& settings, QWidget* parent = nullptr);
    ~CryptDialog() override;

private:
    void browseSource();
    void browseDestination();
    void browseKeyFile();
    void openKeyFileGenerator();
    void choosePassPhrase();
    void chooseKeyFile();
    void start();
    void setInactive(QLineEdit* edit, bool inactive);
    void chooseFormat(PcfFormat format);
    void showSourceFormat();

    CryptDirection direction_;
    platform::Prompter& prompter_;
    platform::FileDialogs& dialogs_;
    platform::SettingsStore& settings_;
    KeyExchangeKeyStore keys_;
    clsCryptFile cCrypt;
    CryptStartProcedure procedure_;
    BusyWork busyWork_;

    QLineEdit* text1_;
    QLineEdit* text2_;
    QRadioButton* pass_;
    QLabel* label5_;
    QLineEdit* key1_;
    QLineEdit* key1Again_ = nullptr; // encrypt only: 確認
    QRadioButton* file_;
    QPushButton* command5_ = nullptr; // encrypt only
    QLineEdit* keyfile_;
    QPushButton* command6_;
    QCheckBox* check1_;
    QPushButton* command3_;
    QRadioButton* formatStrong_ = nullptr; // encrypt only
    QRadioButton* formatLegacy_ = nullptr; // encrypt only
    QLabel* sourceFormat_ = nullptr;       // decrypt only
};

} // namespace cipher
