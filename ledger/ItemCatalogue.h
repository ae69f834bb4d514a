#pragma once

#include "ledger/Item.h"
#include "ledger/KeptList.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace ledger {

// An item as it is kept: its number, and when and by whom it was last changed.
struct StoredItem {
    qint64 id = 0;
    Item item;
    QDateTime changedAt; // UTC
    QString changedBy;   // the account that changed it
};

// What an import changed.
using ImportedItems = ImportedRows;

// The business's items (品目), kept in the same store as the ledger (the local file, or
// the office's server), so that every computer offers the same ones. An item is never
// deleted, as documents name it: it is retired, and no longer offered.
class ItemCatalogue {
public:
    // account: who makes the changes, stamped on each.
    ItemCatalogue(LedgerRows& rows, QString account);

    // The table, for a store to make when it is missing.
    static std::vector<QByteArray> schema(const SqlDialect& dialect);

    // The items by name; the retired ones too when asked.
    platform::Result<std::vector<StoredItem>> list(bool withRetired = false);
    // A new item: its number. An item of the same name not retired is refused.
    platform::Result<qint64> add(const Item& item);
    platform::Result<> update(qint64 id, const Item& item);
    platform::Result<> retire(qint64 id);
    // One more line filled by the item, so that the most used is offered first.
    platform::Result<> used(qint64 id);
    // The rows of an import file, all or none: a name already kept (not retired) takes
    // the row's price, mark and code; any other is added.
    platform::Result<ImportedItems> importItems(const std::vector<Item>& items);

private:
    KeptList list_;
};

// The tax mark as the store keeps it, and back.
QString itemTaxCode(slip::LineTax tax);
slip::LineTax itemTaxOf(const QString& code);

} // namespace ledger
