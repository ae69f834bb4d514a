#pragma once

#include "ledger/KeptList.h"
#include "ledger/ListImport.h"
#include "ledgertool/LedgerTool.h"

#include <QFile>
#include <functional>

namespace ledgertool {

// An import of a list kept beside the ledger (items, customers): the file read by read,
// its good rows given to take (stored all or none), each refused row named on standard
// error. done says what was taken, as the list's own sentence. kExitFailed when a row was
// refused, so that a script sees it even though the others were taken.
template <typename Row, typename Read, typename Take, typename Done>
int importListFile(const QString& path, Read read, Take take, Done done,
                   const std::function<void(const QByteArray&)>& out,
                   const std::function<void(const QString&)>& err) {
    const auto fail = [&](const QString& line) {
        err(QStringLiteral("perido-ledger: ") + line);
        return kExitFailed;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 を読めません（%2）").arg(path, file.errorString()));
    const platform::Result<ledger::ImportRows<Row>> rows = read(file.readAll());
    if (!rows)
        return fail(path + QStringLiteral(": ") + rows.reason());
    for (const QString& line : rows->refused)
        err(QStringLiteral("perido-ledger: ") + path + QStringLiteral(": ") + line);
    const platform::Result<ledger::ImportedRows> imported = take(rows->rows);
    if (!imported)
        return fail(imported.reason());
    out(done(*imported).toUtf8());
    return rows->refused.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace ledgertool
