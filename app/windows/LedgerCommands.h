#pragma once

#include "ledger/SessionIssueLog.h"
#include "ledger/SqliteLedgerStore.h"

#include <memory>

#include <QHash>
#include <QObject>

class QThread;

class QCompleter;
class QStringListModel;

namespace platform {
class FileDialogs;
class Shell;
} // namespace platform
namespace slip {
class SlipSession;
}

namespace app {

class MainWindow;

// The main window's part in the ledger of issued documents: the previews record what
// they print or save as PDF, Tools → 発行履歴 opens the ledger's window, and 発行先
// offers the counterparties issued to before (the most recent first), its 敬称
// following the one chosen. Lives as long as the window (a child of it: the previews,
// which hold its log, go before it).
class LedgerCommands : public QObject {
    Q_OBJECT
public:
    LedgerCommands(MainWindow& window, slip::SlipSession& session, platform::FileDialogs& fileDialogs,
                   platform::Shell& shell,
                   const QString& ledgerPath = ledger::SqliteLedgerStore::defaultPath());
    ~LedgerCommands() override;

    void 発行履歴();
    // The window that sets the ledger's server; the ledger in use follows what it stores.
    void 発行履歴サーバー();
    // Reads the counterparties again; done whenever 発行先 takes the focus.
    void refreshCounterparties();
    QCompleter* completer() const { return completer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseCounterparty(const QString& name);
    // The ledger the settings choose: the server's, or the local file.
    std::unique_ptr<ledger::LedgerStore> newStore() const;
    void chooseStore();
    QString queuePath() const;
    // Sends what waits in the server's queue from an earlier run, off the window's thread.
    void sendWaitingAside();

    MainWindow& window_;
    slip::SlipSession& session_;
    platform::FileDialogs& fileDialogs_;
    platform::Shell& shell_;
    QString ledgerPath_;
    std::unique_ptr<ledger::LedgerStore> recording_;
    std::unique_ptr<ledger::SessionIssueLog> issueLog_;
    QCompleter* completer_ = nullptr;
    QStringListModel* names_ = nullptr;
    QHash<QString, QString> honorifics_;
    std::unique_ptr<QThread> sender_;
};

} // namespace app
