#include "accounts/AccountEntries.h"

#include "ledger/EntryFields.h"

#include <QHash>

namespace accounts {

platform::Result<std::vector<AccountEntry>> accountEntries(ledger::LedgerRows& rows, const QString& party) {
    using documents::DocumentKind;
    const ledger::SqlDialect& dialect = rows.dialect();
    QByteArray sql = QByteArray("SELECT e.id, e.kind, coalesce(e.slip_date, e.issued_date), e.party, e.total,"
                                " CASE WHEN e.kind IN (?, ?) THEN d.slip END FROM ") +
                     dialect.entries + " e LEFT JOIN " + dialect.documents +
                     " d ON d.entry = e.id WHERE e.voids IS NULL AND e.kind IN (?, ?, ?, ?)"
                     " AND NOT EXISTS (SELECT 1 FROM " +
                     dialect.entries + " v WHERE v.voids = e.id)";
    const QString statement = documents::asciiName(DocumentKind::MonthlyInvoice);
    const QString payment = documents::asciiName(DocumentKind::PaymentReceived);
    std::vector<ledger::SqlValue> values{statement,
                                         payment,
                                         statement,
                                         payment,
                                         documents::asciiName(DocumentKind::Invoice),
                                         documents::asciiName(DocumentKind::Receipt)};
    if (!party.isEmpty()) {
        sql += " AND e.party = ?";
        values.emplace_back(party);
    }
    sql += " ORDER BY e.id";
    const platform::Result<std::vector<ledger::SqlRow>> found = rows.select(dialect.numbered(sql, 1), values);
    if (!found)
        return platform::Failure{found.reason()};
    std::vector<AccountEntry> entries;
    entries.reserve(found->size());
    // A ledger names a few hundred customers over its many entries: the same name shares one text.
    QHash<QByteArray, QString> names;
    for (const ledger::SqlRow& row : *found) {
        AccountEntry entry;
        entry.id = row[0].value_or(QByteArray()).toLongLong();
        entry.kind = ledger::storedKind(row[1].value_or(QByteArray()));
        entry.date = ledger::storedDate(row[2].value_or(QByteArray()));
        const QByteArray party = row[3].value_or(QByteArray());
        auto name = names.constFind(party);
        if (name == names.cend())
            name = names.insert(party, QString::fromUtf8(party));
        entry.party = *name;
        entry.total = row[4].value_or(QByteArray()).toLongLong();
        if (row[5])
            entry.record = *row[5];
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace accounts
