#pragma once

#include "ledger/LedgerRows.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace ledger {

// A stored field read back.
QString keptText(const HashField& field);
qint64 keptNumber(const HashField& field);

// What an import changed: rows added, and rows of the same name given the file's fields.
struct ImportedRows {
    qint64 added = 0;
    qint64 changed = 0;
};

// What the lists kept beside the ledger (items, customers) share: rows numbered 1, 2, …,
// a name unique among those not retired, each change stamped with when and by whom, a
// row retired instead of deleted (documents name it), an import taken all or none.
// Statements written once for both stores; {table} and {columns} stand for the list's own.
class KeptList {
public:
    // columns: the list's columns, id first; the table has name, retired, changed_at and
    // changed_by among them.
    KeptList(LedgerRows& rows, QByteArray table, QByteArray columns, QString account);

    LedgerRows& rows() { return rows_; }
    const QString& account() const { return account_; }
    QByteArray sql(const char* text) const;

    // The rows by name; the retired ones too when asked.
    platform::Result<std::vector<SqlRow>> list(bool withRetired);
    // The row of that name not retired (other than except).
    platform::Result<std::optional<SqlRow>> activeNamed(const QString& name, qint64 except = 0);
    // The number a new row takes.
    platform::Result<qint64> nextId();
    // How many rows id names: 0 when there is none.
    platform::Result<qint64> retire(qint64 id);

    // Runs work in one transaction: all of it, or nothing when it fails.
    template <typename T, typename Work> platform::Result<T> allOrNone(Work work) {
        if (const auto begun = rows_.change("BEGIN", {}); !begun)
            return platform::Failure{begun.reason()};
        platform::Result<T> done = work();
        if (done) {
            if (const auto committed = rows_.change("COMMIT", {}); committed)
                return done;
            else
                done = platform::Failure{committed.reason()};
        }
        (void)rows_.change("ROLLBACK", {});
        return done;
    }

    // The rows of an import file, all or none: a name already kept (not retired) is given
    // to update with its number, any other to add.
    template <typename Row, typename Add, typename Update>
    platform::Result<ImportedRows> importAll(const std::vector<Row>& file, Add add, Update update) {
        return allOrNone<ImportedRows>([&]() -> platform::Result<ImportedRows> {
            ImportedRows imported;
            for (const Row& row : file) {
                const auto same = activeNamed(row.name);
                if (!same)
                    return platform::Failure{same.reason()};
                if (!*same) {
                    if (const auto added = add(row); !added)
                        return platform::Failure{added.reason()};
                    ++imported.added;
                } else {
                    if (const auto changed = update(keptNumber((**same)[0]), row); !changed)
                        return platform::Failure{changed.reason()};
                    ++imported.changed;
                }
            }
            return imported;
        });
    }

    // Now, as a change is stamped.
    static QString now();

private:
    LedgerRows& rows_;
    QByteArray table_;
    QByteArray columns_;
    QString account_;
};

} // namespace ledger
