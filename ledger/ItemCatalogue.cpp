#include "ledger/ItemCatalogue.h"

namespace ledger {

namespace {

const char kColumns[] = "id, name, code, unit_price, tax, retired, uses, changed_at, changed_by";

QString textOf(const HashField& field) {
    return field ? QString::fromUtf8(*field) : QString();
}

qint64 numberOf(const HashField& field) {
    return field ? field->toLongLong() : 0;
}

StoredItem storedItem(const SqlRow& row) {
    StoredItem stored;
    stored.id = numberOf(row[0]);
    stored.item.name = textOf(row[1]);
    stored.item.code = textOf(row[2]);
    stored.item.unitPrice = textOf(row[3]);
    stored.item.tax = itemTaxOf(textOf(row[4]));
    stored.item.retired = numberOf(row[5]) != 0;
    stored.item.uses = numberOf(row[6]);
    stored.changedAt = QDateTime::fromString(textOf(row[7]), Qt::ISODateWithMs);
    stored.changedBy = textOf(row[8]);
    return stored;
}

QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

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

slip::LineTax itemTaxOf(const QString& code) {
    if (code == QLatin1String("reduced"))
        return slip::LineTax::Reduced;
    if (code == QLatin1String("outside"))
        return slip::LineTax::NonTaxable;
    return slip::LineTax::Standard;
}

ItemCatalogue::ItemCatalogue(LedgerRows& rows, QString account) : rows_(rows), account_(std::move(account)) {}

std::vector<QByteArray> ItemCatalogue::schema(const SqlDialect& d) {
    const QByteArray integer(d.integer), text(d.text);
    return {QByteArray("CREATE TABLE IF NOT EXISTS ") + d.items + "(id " + integer + " PRIMARY KEY, name " +
            text + " NOT NULL, code " + text + " NOT NULL, unit_price " + text + " NOT NULL, tax " + text +
            " NOT NULL, retired " + integer + " NOT NULL, uses " + integer + " NOT NULL, changed_at " + text +
            " NOT NULL, changed_by " + text + " NOT NULL)"};
}

QByteArray ItemCatalogue::sql(const char* text) const {
    QByteArray statement(text);
    statement.replace("{items}", rows_.dialect().items);
    statement.replace("{columns}", kColumns);
    return rows_.dialect().numbered(statement, 1);
}

platform::Result<std::vector<StoredItem>> ItemCatalogue::list(bool withRetired) {
    const auto found =
        rows_.select(sql(withRetired ? "SELECT {columns} FROM {items} ORDER BY name, id"
                                     : "SELECT {columns} FROM {items} WHERE retired = 0 ORDER BY name, id"),
                     {});
    if (!found)
        return platform::Failure{found.reason()};
    std::vector<StoredItem> items;
    items.reserve(found->size());
    for (const SqlRow& row : *found)
        items.push_back(storedItem(row));
    return items;
}

platform::Result<std::vector<SqlRow>> ItemCatalogue::activeNamed(const QString& name, qint64 except) {
    return rows_.select(sql("SELECT {columns} FROM {items} WHERE name = ? AND retired = 0 AND id <> ?"),
                        {name, except});
}

platform::Result<qint64> ItemCatalogue::add(const Item& item) {
    const auto same = activeNamed(item.name, 0);
    if (!same)
        return platform::Failure{same.reason()};
    if (!same->empty())
        return platform::Failure{QStringLiteral("品目「%1」はすでにあります。").arg(item.name)};
    const auto last = rows_.select(sql("SELECT COALESCE(MAX(id), 0) FROM {items}"), {});
    if (!last)
        return platform::Failure{last.reason()};
    const qint64 id = numberOf(last->front()[0]) + 1;
    const auto added =
        rows_.change(sql("INSERT INTO {items}({columns}) VALUES(?, ?, ?, ?, ?, 0, 0, ?, ?)"),
                     {id, item.name, item.code, item.unitPrice, itemTaxCode(item.tax), now(), account_});
    if (!added)
        return platform::Failure{added.reason()};
    return id;
}

platform::Result<> ItemCatalogue::update(qint64 id, const Item& item) {
    const auto same = activeNamed(item.name, id);
    if (!same)
        return platform::Failure{same.reason()};
    if (!same->empty())
        return platform::Failure{QStringLiteral("品目「%1」はすでにあります。").arg(item.name)};
    const auto changed = rows_.change(
        sql("UPDATE {items} SET name = ?, code = ?, unit_price = ?, tax = ?, changed_at = ?, changed_by = ?"
            " WHERE id = ?"),
        {item.name, item.code, item.unitPrice, itemTaxCode(item.tax), now(), account_, id});
    if (!changed)
        return platform::Failure{changed.reason()};
    if (*changed != 1)
        return platform::Failure{QStringLiteral("品目 %1 はありません。").arg(id)};
    return {};
}

platform::Result<> ItemCatalogue::retire(qint64 id) {
    const auto retired =
        rows_.change(sql("UPDATE {items} SET retired = 1, changed_at = ?, changed_by = ? WHERE id = ?"),
                     {now(), account_, id});
    if (!retired)
        return platform::Failure{retired.reason()};
    if (*retired != 1)
        return platform::Failure{QStringLiteral("品目 %1 はありません。").arg(id)};
    return {};
}

platform::Result<> ItemCatalogue::used(qint64 id) {
    const auto counted = rows_.change(sql("UPDATE {items} SET uses = uses + 1 WHERE id = ?"), {id});
    if (!counted)
        return platform::Failure{counted.reason()};
    return {};
}

platform::Result<ImportedItems> ItemCatalogue::importItems(const std::vector<Item>& items) {
    if (const auto begun = rows_.change("BEGIN", {}); !begun)
        return platform::Failure{begun.reason()};
    const auto undo = [this](const QString& why) {
        (void)rows_.change("ROLLBACK", {});
        return platform::Failure{why};
    };
    ImportedItems imported;
    for (const Item& item : items) {
        const auto same = activeNamed(item.name, 0);
        if (!same)
            return undo(same.reason());
        if (same->empty()) {
            if (const auto added = add(item); !added)
                return undo(added.reason());
            ++imported.added;
        } else {
            if (const auto changed = update(numberOf(same->front()[0]), item); !changed)
                return undo(changed.reason());
            ++imported.changed;
        }
    }
    if (const auto committed = rows_.change("COMMIT", {}); !committed)
        return undo(committed.reason());
    return imported;
}

} // namespace ledger
