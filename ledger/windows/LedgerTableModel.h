#pragma once

#include "ledger/LedgerEntry.h"
#include "ledger/LedgerFilter.h"

#include <QAbstractTableModel>
#include <vector>

namespace ledger {

class LedgerBrowser;

// The entries the browser's search finds, fetched a page at a time as the table
// scrolls, so a ledger of many years opens as fast as one of a week. Sorting asks the
// ledger for the order; nothing is sorted here.
class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LedgerTableModel(LedgerBrowser& browser, QObject* parent = nullptr);

    // Searches again with the browser's conditions and order.
    void reload();
    // The count and total of what the last search found, for the window to show.
    const LedgerSummary& summary() const { return summary_; }
    const LedgerEntry* entryAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

    static constexpr int kPage = 200;
    // The per-rate figures, from this column to the last: hidden until asked for.
    static constexpr int kFirstRateColumn = 8;

private:
    LedgerBrowser& browser_;
    std::vector<LedgerEntry> rows_;
    LedgerSummary summary_;
};

} // namespace ledger
