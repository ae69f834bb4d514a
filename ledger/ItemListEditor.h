#pragma once

#include "ledger/ItemCatalogue.h"
#include "platform/Result.h"

#include <QString>
#include <functional>
#include <vector>

class QObject;

namespace platform {
class FileDialogs;
class Prompter;
} // namespace platform

namespace ledger {

class LedgerWorker;

// The behaviour of the 品目 window without its widgets: the list, an item added or
// changed, retired after asking, and a CSV file imported whole or not at all. The store
// is touched only on the ledger's worker; each answer comes back to the asker, and what
// went wrong has been said to the user by then.
class ItemListEditor {
public:
    // account: who makes the changes, stamped on each.
    ItemListEditor(LedgerWorker& worker, platform::Prompter& prompter, platform::FileDialogs& dialogs,
                   QString account);

    // Why the item as typed cannot be kept; empty when it can.
    static QString problem(const Item& item);

    // The items not retired, by name; nothing when they could not be read (said).
    void load(QObject* asker, std::function<void(std::vector<StoredItem>)> done);
    // Adds the item (id 0) or changes the one of that number; done(true) once it is kept.
    void save(qint64 id, const Item& item, QObject* asker, std::function<void(bool)> done);
    // Retires the item once the user agrees; done(true) once it is retired.
    void retire(const StoredItem& stored, QObject* asker, std::function<void(bool)> done);
    // Asks for a CSV file and imports it whole, in one change of the store. Refused rows
    // are each named, and the others taken only when the user agrees. done(true) when
    // something was imported.
    void importFile(QObject* asker, std::function<void(bool)> done);

private:
    void tell(const QString& text, bool error = true);

    LedgerWorker& worker_;
    platform::Prompter& prompter_;
    platform::FileDialogs& dialogs_;
    QString account_;
};

} // namespace ledger
