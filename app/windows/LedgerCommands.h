#pragma once

#include "ledger/LedgerWorker.h"
#include "ledger/SessionIssueLog.h"
#include "ledger/SqliteLedgerStore.h"

#include <memory>

#include <QHash>
#include <QObject>

class QCompleter;
class QStandardItemModel;

// Kept out of view of moc, which cannot read the slip's field names.
namespace ledger {
class PartyOffers;
}

namespace platform {
class FileDialogs;
class Shell;
} // namespace platform
namespace slip {
class SlipSession;
}

namespace app {

class ItemNameCompleter;
class MainWindow;

// The main window's part in the ledger of issued documents: the previews record what
// they print or save as PDF, Tools → 発行履歴 opens the ledger's window, and 発行先
// offers the customers, then the counterparties issued to before (the most recent
// first), its 敬称 following the one chosen (and a customer's due date). Lives as long as the window (a child
// of it: the previews, which hold its log, go before it). The ledger is touched only on its worker:
// recording, the names and the searches come back as results; closing waits for what is in flight.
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
    // Tools → 品目: the items the lines' 名称 offer; the offers follow what it changed.
    void 品目();
    // Tools → 取引先: the customers 発行先 offers first.
    void 取引先();
    // Reads the customers and counterparties again, on the worker; done whenever 発行先
    // takes the focus.
    void refreshCounterparties();
    QCompleter* completer() const { return completer_; }
    ledger::LedgerWorker& worker() { return worker_; }
    ItemNameCompleter& itemNames() { return *itemNames_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offerParties(const QString& typed);
    void chooseCounterparty(int index);
    // The ledger the settings choose: the server's, or the local file.
    ledger::LedgerChoice choice() const;

    MainWindow& window_;
    slip::SlipSession& session_;
    platform::FileDialogs& fileDialogs_;
    platform::Shell& shell_;
    QString ledgerPath_;
    ledger::LedgerWorker worker_; // before the log, which records through it
    ledger::SessionIssueLog issueLog_{worker_};
    ItemNameCompleter* itemNames_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStandardItemModel* names_ = nullptr;
    std::unique_ptr<ledger::PartyOffers> parties_;
    bool fetchingNames_ = false;
};

} // namespace app
