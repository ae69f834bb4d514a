#pragma once

#include "platform/windows/AnnouncingLabel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QLineEdit;
class QTableView;
class QTimer;

namespace ledger {

class LedgerBrowser;
class LedgerTableModel;
struct LedgerEntry;

// The window 発行履歴: conditions applied as they are typed, the table of what they
// find (sortable by each column, fetched as it scrolls), the count and total, and the
// commands for the chosen entry and for what is shown.
class LedgerWindow : public QDialog {
    Q_OBJECT
public:
    LedgerWindow(LedgerBrowser& browser, QWidget* parent = nullptr);

    QLineEdit* box(const QString& objectName) const;
    QTableView* table() const { return table_; }
    QLabel* summary() const { return summary_; }
    QLabel* waiting() const { return waiting_; }
    QLabel* sales() const { return sales_; }
    QLabel* openedPdf() const { return opened_; }
    // Why the ledger cannot be read, while it cannot; hidden otherwise.
    QLabel* away() const { return away_; }
    QPushButton* retry() const { return retry_; }

    // Opens the ledger (again, for 再試行): its entries, or what waits while it is away.
    void openLedger();
    void applyConditions();
    void openPdf();
    void openSlip();
    void voidChosen();
    // The heading's menu: the per-rate columns, each shown or hidden.
    QMenu* columnMenu();

private:
    const LedgerEntry* chosen() const;
    void showSummary();
    void showWaiting();
    void showAway(const QString& message);
    // While the ledger works on a command: the commands wait, the window answers. Empty: done.
    void setBusy(const QString& what);

    LedgerBrowser& browser_;
    LedgerTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QComboBox* kind_ = nullptr;
    platform::AnnouncingLabel* summary_ = nullptr;
    QLabel* sales_ = nullptr;
    platform::AnnouncingLabel* opened_ = nullptr;
    QLabel* waiting_ = nullptr;
    QPushButton* send_ = nullptr;
    platform::AnnouncingLabel* away_ = nullptr;
    QPushButton* retry_ = nullptr;
    QList<QPushButton*> commands_;
    bool ledgerOpen_ = false;
    QString problem_; // a condition that cannot be read, said after the count
    QTimer* busy_ = nullptr;
};

} // namespace ledger
