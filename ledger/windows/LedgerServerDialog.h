#pragma once

#include "ledger/LedgerServerForm.h"
#include "platform/windows/AnnouncingLabel.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace platform {
class Prompter;
class SettingsStore;
} // namespace platform

namespace ledger {

// The window 発行履歴のサーバー: host, port, database and user, or a service name of the
// service file, stored as one connection string under ledgerserver; all empty is the
// local ledger. No password box: the password stays in ~/.pgpass or the service file.
class LedgerServerDialog : public QDialog {
    Q_OBJECT
public:
    LedgerServerDialog(platform::SettingsStore& settings, QWidget* parent = nullptr);

    QLineEdit* box(const QString& objectName) const;
    QLabel* problem() const { return problem_; }

    // Once a server is stored: when its ledger is empty and the local ledger at localLedger
    // has entries, asks whether to copy them there, and copies with the window waiting.
    void offerCopyFrom(platform::Prompter& prompter, const QString& localLedger);

    // Stores the setting when it can be used; else says why and stays open.
    void store();
    // 接続テスト: tries the server the boxes name and says what happened, in the same line.
    void testConnection();

private:
    LedgerServerForm form() const;
    void offerCopy(const QString& connection);

    platform::SettingsStore& settings_;
    QStringList others_; // words of the stored string the boxes do not show
    platform::AnnouncingLabel* problem_ = nullptr;
    platform::Prompter* prompter_ = nullptr;
    QString localLedger_;
};

} // namespace ledger
