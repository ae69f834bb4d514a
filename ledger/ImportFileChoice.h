#pragma once

#include "ledger/ListImport.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"

#include <QFile>
#include <optional>
#include <vector>

namespace ledger {

// What the 品目 and 取引先 windows do before an import: the user chooses a CSV file, it is
// read, each refused row named and the others taken only when the user agrees. The rows to
// take, or nothing when the user cancelled or there is nothing to take (said under title).
template <typename Row>
std::optional<std::vector<Row>>
chosenImportRows(platform::FileDialogs& dialogs, platform::Prompter& prompter, const QString& dialogTitle,
                 const QString& title, platform::Result<ImportRows<Row>> (*read)(const QByteArray&)) {
    using platform::MessageIcon;
    platform::FileDialogRequest request;
    request.title = dialogTitle;
    request.filter = QStringLiteral("CSV ファイル（*.csv)|*.csv|すべてのファイル（*.*)|*.*");
    request.reportCancel = true;
    const std::optional<QString> chosen = dialogs.openFile(request);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter.tell(
            QStringLiteral("ファイルを読めません。\nファイル: %1\n理由: %2").arg(*chosen, file.errorString()),
            MessageIcon::Error, title);
        return std::nullopt;
    }
    platform::Result<ImportRows<Row>> rows = read(file.readAll());
    if (!rows) {
        prompter.tell(QStringLiteral("取り込めません。\nファイル: %1\n理由: %2").arg(*chosen, rows.reason()),
                      MessageIcon::Error, title);
        return std::nullopt;
    }
    if (rows->refused.isEmpty())
        return std::move(rows->rows);
    if (rows->rows.empty()) {
        prompter.tell(QStringLiteral("取り込める行がありません。何も取り込みませんでした。\nファイル: %1\n%2")
                          .arg(*chosen, rows->refused.join(QLatin1Char('\n'))),
                      MessageIcon::Error, title);
        return std::nullopt;
    }
    const QString question =
        QStringLiteral("取り込めない行があります。\nファイル: %1\n%2\n\n残りの %3 行を取り込みますか？")
            .arg(*chosen, rows->refused.join(QLatin1Char('\n')), QString::number(rows->rows.size()));
    if (prompter.ask(question, MessageIcon::Warning, platform::MessageButtons::YesNo, title) !=
        platform::MessageAnswer::Yes)
        return std::nullopt;
    return std::move(rows->rows);
}

} // namespace ledger
