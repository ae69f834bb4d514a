#pragma once

#include "ledger/LedgerEntry.h"
#include "ledger/LedgerFilter.h"
#include "ledger/SalesSummary.h"

#include <QAbstractTableModel>
#include <vector>

namespace ledger {

class LedgerBrowser;

// The entries the browser's search finds, fetched a page at a time as the table
// scrolls, so a ledger of many years opens as fast as one of a week. Sorting asks the
// ledger for the order; nothing is sorted here. The searches run on the ledger's worker:
// the rows follow when one comes back, and an answer to an older search is dropped.
class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LedgerTableModel(LedgerBrowser& browser, QObject* parent = nullptr);

    // Searches again with the browser's conditions and order; searched() follows.
    void reload();
    bool searching() const { return searching_; }
    // The count and total of what the last search found, for the window to show.
    const LedgerSummary& summary() const { return summary_; }
    // Each kind's count and total and 売上 per rate, of the same.
    const SalesSummary& sales() const { return sales_; }
    // Why the last search could not run (its rows and count are then empty), or empty.
    const QString& failure() const { return failure_; }
    const LedgerEntry* entryAt(int row) const;
    // While the ledger cannot be read: the entries waiting in this PC's queue, marked as
    // such, until the next reload.
    void showWaiting(std::vector<LedgerEntry> entries);
    bool showingWaiting() const { return waitingRows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

    static constexpr int kPage = 200;
    // The per-rate figures and who recorded, from this column to the last: hidden until
    // asked for.
    static constexpr int kFirstRateColumn = 8;

signals:
    void searched();

private:
    LedgerBrowser& browser_;
    std::vector<LedgerEntry> rows_;
    LedgerSummary summary_;
    SalesSummary sales_;
    QString failure_;
    int asked_ = 0; // the latest search; older answers are dropped
    bool searching_ = false;
    bool fetching_ = false;
    bool waitingRows_ = false;
};

} // namespace ledger
