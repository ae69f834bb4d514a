/*
 * Runs the items subcommand on the ledger store, in the same way as the customers command. It
 * opens the store for recording and wraps its rows in an ItemCatalogue under the login name. Then
 * it either prints every stored item as a tab-separated line or imports command.file through
 * importListFile. The import uses the item reader, the catalogue's importItems and a message
 * giving the added and changed counts. Failures are written to err with the tool's prefix and
 * return kExitFailed; successful output goes to out once.
 */
#include "ledgertool/ItemsCommand.h"

#include "ledger/ItemCatalogue.h"
#include "ledger/LedgerStore.h"
#include "ledgertool/LedgerTool.h"
#include "ledgertool/ListFileImport.h"
#include "platform/FileSystem.h"

namespace ledgertool {

namespace {

// Gives the printed label for the tax class. Standard, and any value the switch does not name,
// falls through to 標準.
QString taxName(slip::LineTax tax) {
    switch (tax) {
    case slip::LineTax::Reduced:
        return QStringLiteral("軽減");
    case slip::LineTax::NonTaxable:
        return QStringLiteral("対象外");
    case slip::LineTax::Standard:
        break;
    }
    return QStringLiteral("標準");
}

} // namespace

int runItemsCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                    const std::function<void(const QByteArray&)>& out,
                    const std::function<void(const QString&)>& err) {
    const auto fail = [&](const QString& line) {
        err(QStringLiteral("perido-ledger: ") + line);
        return kExitFailed;
    };
    // Opened as for recording, so that a ledger without the items' table gets it.
    if (const platform::Result<ledger::Opened> opened = store.open(ledger::LedgerStore::Access::Record);
        !opened)
        return fail(opened.reason());
    ledger::ItemCatalogue items(store.rows(), platform::loginName());
    if (command.action == LedgerAction::ItemsList) {
        const platform::Result<std::vector<ledger::StoredItem>> listed = items.list();
        if (!listed)
            return fail(listed.reason());
        QByteArray text;
        // Six columns. The unit price goes through tableCell like the text fields; uses is printed
        // as a plain number.
        for (const ledger::StoredItem& stored : *listed)
            text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                        .arg(QString::number(stored.id), tableCell(stored.item.name),
                             tableCell(stored.item.unitPrice), taxName(stored.item.tax),
                             tableCell(stored.item.code), QString::number(stored.item.uses))
                        .toUtf8();
        out(text);
        return kExitOk;
    }
    // Any action other than ItemsList is treated as import.
    return importListFile<ledger::Item>(
        command.file, ledger::readItemFile,
        [&](const std::vector<ledger::Item>& rows) { return items.importItems(rows); },
        [](const ledger::ImportedRows& imported) {
            // For example, 3 added and 2 changed prints 品目を 3 件加え、2 件を更新しました。
            return QStringLiteral("品目を %1 件加え、%2 件を更新しました。\n")
                .arg(QString::number(imported.added), QString::number(imported.changed));
        },
        out, err);
}

} // namespace ledgertool
