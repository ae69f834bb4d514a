#pragma once

#include "ledger/CustomerList.h"
#include "ledger/LedgerStore.h"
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

// A customer as the 取引先 window's boxes hold it, as typed.
struct TypedCustomer {
    QString name;
    QString honorific;
    QString closing; // 締日: "20", "20日" or "末日"
    QString terms;   // 支払条件: "翌月末", "翌々月10日", "30日後" …
    QString email;
    QString note;
};

// The behaviour of the 取引先 window without its widgets: the list, a customer added or
// changed, retired after asking, one made from a counterparty of the ledger, and a CSV
// file imported. The store is touched only on the ledger's worker; each answer comes back
// to the asker, and what went wrong has been said to the user by then.
class CustomerListEditor {
public:
    // account: who makes the changes, stamped on each.
    CustomerListEditor(LedgerWorker& worker, platform::Prompter& prompter, platform::FileDialogs& dialogs,
                       QString account);

    // The customer the boxes make, or why they make none (a whole sentence).
    static platform::Result<Customer> read(const TypedCustomer& typed);
    // The boxes for a customer, and for a counterparty of the ledger made a customer (its
    // name and honorific, the usual terms).
    static TypedCustomer typed(const Customer& customer);

    // The customers not retired, by name; nothing when they could not be read (said).
    void load(QObject* asker, std::function<void(std::vector<StoredCustomer>)> done);
    // The ledger's counterparties that are no customer yet, the most recent first.
    void counterparties(QObject* asker, std::function<void(std::vector<Counterparty>)> done);
    // Adds the customer (id 0) or changes the one of that number; done(true) once kept.
    void save(qint64 id, const TypedCustomer& typed, QObject* asker, std::function<void(bool)> done);
    // Retires the customer once the user agrees; done(true) once it is retired.
    void retire(const StoredCustomer& stored, QObject* asker, std::function<void(bool)> done);
    // Asks for a CSV file and imports it in one change of the store. Refused rows are each
    // named, and the others taken only when the user agrees. done(true) when something was.
    void importFile(QObject* asker, std::function<void(bool)> done);

private:
    void tell(const QString& text, bool error = true);

    LedgerWorker& worker_;
    platform::Prompter& prompter_;
    platform::FileDialogs& dialogs_;
    QString account_;
};

} // namespace ledger
