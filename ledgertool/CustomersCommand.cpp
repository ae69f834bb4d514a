/*
 * Runs the customers subcommand on the ledger store. It opens the store for recording and builds a
 * CustomerList over its rows under the login name. The list action prints each stored customer as
 * one tab-separated UTF-8 line in a single write to out. Any other action imports command.file
 * through importListFile, using the customer reader and importer. Every failure goes to err with
 * the tool's prefix and returns kExitFailed.
 */
#include "ledgertool/CustomersCommand.h"

#include "ledger/CustomerList.h"
#include "ledger/LedgerStore.h"
#include "ledgertool/LedgerTool.h"
#include "ledgertool/ListFileImport.h"
#include "platform/FileSystem.h"

namespace ledgertool {

int runCustomersCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                        const std::function<void(const QByteArray&)>& out,
                        const std::function<void(const QString&)>& err) {
    // Each failing step ends with one return that writes the prefixed reason and yields the
    // failure code.
    const auto fail = [&](const QString& line) {
        err(QStringLiteral("perido-ledger: ") + line);
        return kExitFailed;
    };
    // Opened as for recording, so that a ledger without the customers' table gets it.
    if (const platform::Result<ledger::Opened> opened = store.open(ledger::LedgerStore::Access::Record);
        !opened)
        return fail(opened.reason());
    ledger::CustomerList customers(store.rows(), platform::loginName());
    if (command.action == LedgerAction::CustomersList) {
        const platform::Result<std::vector<ledger::StoredCustomer>> listed = customers.list();
        if (!listed)
            return fail(listed.reason());
        QByteArray text;
        for (const ledger::StoredCustomer& stored : *listed) {
            const ledger::Customer& customer = stored.customer;
            // Seven columns. Free-text fields pass through tableCell; id, closing day and terms
            // are written as they are.
            text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                        .arg(QString::number(stored.id), tableCell(customer.name),
                             tableCell(customer.honorific), customer.closing.text(), customer.terms.text(),
                             tableCell(customer.email), tableCell(customer.note))
                        .toUtf8();
        }
        // An empty list still writes, with nothing in it, and exits kExitOk.
        out(text);
        return kExitOk;
    }
    // Every action other than CustomersList is treated as import.
    return importListFile<ledger::Customer>(
        command.file, ledger::readCustomerFile,
        [&](const std::vector<ledger::Customer>& rows) { return customers.importCustomers(rows); },
        [](const ledger::ImportedRows& imported) {
            return QStringLiteral("取引先を %1 件加え、%2 件を更新しました。\n")
                .arg(QString::number(imported.added), QString::number(imported.changed));
        },
        out, err);
}

} // namespace ledgertool
