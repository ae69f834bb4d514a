/*
 * Yields nothing only when one entry row went in, one file row or none was expected, and the
 * read-back hash equals the computed one.
 */
#include "ledger/StoredEntryCheck.h"

namespace ledger {

std::optional<QString> storedEntryProblem(const QString& location, const StoredEntryCheck& check) {
    if (check.entryRows == 1 && check.fileRows.value_or(1) == 1 && check.hashReadBack == check.hash)
        return std::nullopt;
    return QStringLiteral("%1 に発行記録 %2 を記録できませんでした（記録したはずの内容が読み返せません。"
                          "発行履歴に、ペリドが作成していない仕掛けがある可能性があります）")
        .arg(location, QString::number(check.id));
}

} // namespace ledger
