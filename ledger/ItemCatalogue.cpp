/*
 * Keeps the item catalogue in the ledger's store through a KeptList over the dialect's items
 * table. schema creates the table, list turns rows selected in kColumns order into StoredItem
 * values, and add, update, retire and used change rows, with add and update stamping changed_at
 * and changed_by. add and update refuse a name already held by an active item, and importItems
 * runs both through KeptList::importAll.
 */
#include "ledger/ItemCatalogue.h"

namespace ledger {

namespace {

// The order here gives the row indexes storedItem reads and the positions of the INSERT's values
// in add.
const char kColumns[] = "id, name, code, unit_price, tax, uses, retired, changed_at, changed_by";

StoredItem storedItem(const SqlRow& row) {
    StoredItem stored;
    stored.id = keptNumber(row[0]);
    stored.item.name = keptText(row[1]);
    stored.item.code = keptText(row[2]);
    stored.item.unitPrice = keptText(row[3]);
    stored.item.tax = itemTaxOf(keptText(row[4]));
    stored.item.uses = keptNumber(row[5]);
    stored.item.retired = keptNumber(row[6]) != 0;
    // Text not in ISO form with milliseconds gives an invalid QDateTime.
    stored.changedAt = QDateTime::fromString(keptText(row[7]), Qt::ISODateWithMs);
    stored.changedBy = keptText(row[8]);
    return stored;
}

} // namespace

// Standard breaks out to the final return, so it and any value the switch does not list are stored
// as "standard".
QString itemTaxCode(slip::LineTax tax) {
    switch (tax) {
    case slip::LineTax::Reduced:
        return QStringLiteral("reduced");
    case slip::LineTax::NonTaxable:
        return QStringLiteral("outside");
    case slip::LineTax::Standard:
        break;
    }
    return QStringLiteral("standard");
}

// An unknown or empty code reads as Standard, the inverse of itemTaxCode for its three codes.
slip::LineTax itemTaxOf(const QString& code) {
    if (code == QLatin1String("reduced"))
        return slip::LineTax::Reduced;
    if (code == QLatin1String("outside"))
        return slip::LineTax::NonTaxable;
    return slip::LineTax::Standard;
}

ItemCatalogue::ItemCatalogue(LedgerRows& rows, QString account)
    : list_(rows, rows.dialect().items, kColumns, std::move(account)) {}

// The table lists retired before uses, unlike kColumns; the statements here name their columns, so
// either order works.
std::vector<QByteArray> ItemCatalogue::schema(const SqlDialect& d) {
    const QByteArray integer(d.integer), text(d.text);
    return {QByteArray("CREATE TABLE IF NOT EXISTS ") + d.items + "(id " + integer + " PRIMARY KEY, name " +
            text + " NOT NULL, code " + text + " NOT NULL, unit_price " + text + " NOT NULL, tax " + text +
            " NOT NULL, retired " + integer + " NOT NULL, uses " + integer + " NOT NULL, changed_at " + text +
            " NOT NULL, changed_by " + text + " NOT NULL)"};
}

platform::Result<std::vector<StoredItem>> ItemCatalogue::list(bool withRetired) {
    const auto found = list_.list(withRetired);
    if (!found)
        return platform::Failure{found.reason()};
    std::vector<StoredItem> items;
    items.reserve(found->size());
    for (const SqlRow& row : *found)
        items.push_back(storedItem(row));
    return items;
}

platform::Result<qint64> ItemCatalogue::add(const Item& item) {
    // activeNamed looks only at active items with the same name; update passes its own id so that
    // an item keeps its name.
    const auto same = list_.activeNamed(item.name);
    if (!same)
        return platform::Failure{same.reason()};
    if (*same)
        return platform::Failure{QStringLiteral("品目「%1」はすでにあります。").arg(item.name)};
    const auto id = list_.nextId();
    if (!id)
        return id;
    const auto added = list_.rows().change(
        list_.sql("INSERT INTO {table}({columns}) VALUES(?, ?, ?, ?, ?, 0, 0, ?, ?)"),
        {*id, item.name, item.code, item.unitPrice, itemTaxCode(item.tax), KeptList::now(), list_.account()});
    if (!added)
        return platform::Failure{added.reason()};
    return id;
}

platform::Result<> ItemCatalogue::update(qint64 id, const Item& item) {
    const auto same = list_.activeNamed(item.name, id);
    if (!same)
        return platform::Failure{same.reason()};
    if (*same)
        return platform::Failure{QStringLiteral("品目「%1」はすでにあります。").arg(item.name)};
    const auto changed = list_.rows().change(
        list_.sql(
            "UPDATE {table} SET name = ?, code = ?, unit_price = ?, tax = ?, changed_at = ?, changed_by = ?"
            " WHERE id = ?"),
        {item.name, item.code, item.unitPrice, itemTaxCode(item.tax), KeptList::now(), list_.account(), id});
    if (!changed)
        return platform::Failure{changed.reason()};
    // Zero changed rows means no item has that id.
    if (*changed != 1)
        return platform::Failure{QStringLiteral("品目 %1 はありません。").arg(id)};
    return {};
}

platform::Result<> ItemCatalogue::retire(qint64 id) {
    const auto retired = list_.retire(id);
    if (!retired)
        return platform::Failure{retired.reason()};
    if (*retired != 1)
        return platform::Failure{QStringLiteral("品目 %1 はありません。").arg(id)};
    return {};
}

platform::Result<> ItemCatalogue::used(qint64 id) {
    const auto counted =
        list_.rows().change(list_.sql("UPDATE {table} SET uses = uses + 1 WHERE id = ?"), {id});
    if (!counted)
        return platform::Failure{counted.reason()};
    return {};
}

platform::Result<ImportedItems> ItemCatalogue::importItems(const std::vector<Item>& items) {
    // Imported rows go through add and update, so the same name check applies to them.
    return list_.importAll(
        items, [this](const Item& row) { return add(row); },
        [this](qint64 id, const Item& row) { return update(id, row); });
}

} // namespace ledger
