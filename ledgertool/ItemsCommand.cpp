#include "ledgertool/ItemsCommand.h"

#include "ledger/ItemCatalogue.h"
#include "ledger/LedgerStore.h"
#include "ledger/ListImport.h"
#include "ledgertool/LedgerTool.h"
#include "platform/FileSystem.h"

#include <QFile>

namespace ledgertool {

namespace {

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
        for (const ledger::StoredItem& stored : *listed)
            text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                        .arg(QString::number(stored.id), tableCell(stored.item.name),
                             tableCell(stored.item.unitPrice), taxName(stored.item.tax),
                             tableCell(stored.item.code), QString::number(stored.item.uses))
                        .toUtf8();
        out(text);
        return kExitOk;
    }
    QFile file(command.file);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 を読めません（%2）").arg(command.file, file.errorString()));
    const platform::Result<ledger::ImportRows<ledger::Item>> read = ledger::readItemFile(file.readAll());
    if (!read)
        return fail(command.file + QStringLiteral(": ") + read.reason());
    if (!read->refused.isEmpty()) {
        for (const QString& line : read->refused)
            err(QStringLiteral("perido-ledger: ") + command.file + QStringLiteral(": ") + line);
        return fail(QStringLiteral("取り込めない行があるため、何も取り込みませんでした。"));
    }
    const platform::Result<ledger::ImportedItems> imported = items.importItems(read->rows);
    if (!imported)
        return fail(imported.reason());
    out(QStringLiteral("品目を %1 件加え、%2 件を更新しました。\n")
            .arg(QString::number(imported->added), QString::number(imported->changed))
            .toUtf8());
    return kExitOk;
}

} // namespace ledgertool
