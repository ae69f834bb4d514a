/*
 * Reads the ledger's money-bearing entries with three selects and joins them in memory. The first
 * select takes the unvoided entries of the four kinds with their own columns. The second takes the
 * id that each voiding entry names, and the third takes the stored records of monthly invoices and
 * payments. When a party is given, ofParty and withParty add its clause and its value together.
 * Rows whose id is in the voided set are dropped, each remaining row becomes an AccountEntry, and
 * its record is attached by id.
 */
#include "accounts/AccountEntries.h"

#include "ledger/EntryFields.h"

#include <QHash>
#include <QSet>

namespace accounts {

platform::Result<std::vector<AccountEntry>> accountEntries(ledger::LedgerRows& rows, const QString& party) {
    using documents::DocumentKind;
    const ledger::SqlDialect& dialect = rows.dialect();
    const QByteArray entries = dialect.entries;
    // An empty party reads the whole ledger: no clause is added and withParty leaves the values
    // alone, so the placeholders and the values stay in step.
    const QByteArray ofParty = party.isEmpty() ? QByteArray() : QByteArray(" AND e.party = ?");
    // The party goes after the kind values, matching its ? which follows the four (or two) in the
    // IN list.
    const auto withParty = [&](std::vector<ledger::SqlValue> values) {
        if (!party.isEmpty())
            values.emplace_back(party);
        return values;
    };
    const QString statement = documents::asciiName(DocumentKind::MonthlyInvoice);
    const QString payment = documents::asciiName(DocumentKind::PaymentReceived);
    // Three reads, each over an index: the entries' own columns, the voided ones, and the
    // stored records of the months' invoices and payments.
    const platform::Result<std::vector<ledger::SqlRow>> found = rows.select(
        dialect.numbered("SELECT e.id, e.kind, coalesce(e.slip_date, e.issued_date), e.party, e.total FROM " +
                             entries + " e WHERE e.voids IS NULL AND e.kind IN (?, ?, ?, ?)" + ofParty +
                             " ORDER BY e.id",
                         1),
        withParty({statement, payment, documents::asciiName(DocumentKind::Invoice),
                   documents::asciiName(DocumentKind::Receipt)}));
    if (!found)
        return platform::Failure{found.reason()};
    const platform::Result<std::vector<ledger::SqlRow>> voided =
        rows.select("SELECT voids FROM " + entries + " WHERE voids IS NOT NULL", {});
    if (!voided)
        return platform::Failure{voided.reason()};
    const platform::Result<std::vector<ledger::SqlRow>> records = rows.select(
        dialect.numbered("SELECT e.id, d.slip FROM " + entries + " e JOIN " + dialect.documents +
                             " d ON d.entry = e.id WHERE e.voids IS NULL AND e.kind IN (?, ?)" + ofParty,
                         1),
        withParty({statement, payment}));
    if (!records)
        return platform::Failure{records.reason()};

    // Rows in found are themselves not voiding entries; this set removes the entries that some
    // other entry voids.
    QSet<qint64> cancelled;
    for (const ledger::SqlRow& row : *voided)
        cancelled.insert(row[0].value_or(QByteArray()).toLongLong());
    QHash<qint64, QByteArray> recordOf;
    // Only monthly invoices and payments have rows here.
    recordOf.reserve(qsizetype(records->size()));
    for (const ledger::SqlRow& row : *records)
        recordOf.insert(row[0].value_or(QByteArray()).toLongLong(), row[1].value_or(QByteArray()));

    std::vector<AccountEntry> result;
    result.reserve(found->size());
    // A ledger names a few hundred customers over its many entries: the same name shares one text.
    QHash<QByteArray, QString> names;
    for (const ledger::SqlRow& row : *found) {
        AccountEntry entry;
        entry.id = row[0].value_or(QByteArray()).toLongLong();
        if (cancelled.contains(entry.id))
            continue;
        entry.kind = ledger::storedKind(row[1].value_or(QByteArray()));
        entry.date = ledger::storedDate(row[2].value_or(QByteArray()));
        const QByteArray name = row[3].value_or(QByteArray());
        // The first row with a name decodes it from UTF-8 and keeps it; later rows copy that
        // QString and share its data.
        auto shared = names.constFind(name);
        if (shared == names.cend())
            shared = names.insert(name, QString::fromUtf8(name));
        entry.party = *shared;
        entry.total = row[4].value_or(QByteArray()).toLongLong();
        // Invoices and receipts have no record here, so value() gives them an empty QByteArray.
        entry.record = recordOf.value(entry.id);
        result.push_back(std::move(entry));
    }
    return result;
}

} // namespace accounts
