/*
 * Shows or sets the patterns of document numbers kept beside the ledger. The store is opened for
 * recording first. When the command carries a pattern, that pattern is set for one kind; the
 * output then reports either its removal (for an empty pattern) or the next number it would give.
 * Without a pattern, every kind, or only the kind named, becomes one tab-separated row. Any failed
 * read stops the whole listing with its reason.
 */
#include "ledgertool/NumberingCommand.h"

#include "ledger/DocumentNumbering.h"
#include "ledger/LedgerStore.h"
#include "ledgertool/LedgerTool.h"
#include "platform/FileSystem.h"

namespace ledgertool {

int runNumberingCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                        const std::function<void(const QByteArray&)>& out,
                        const std::function<void(const QString&)>& err) {
    const auto fail = [&](const QString& line) {
        err(QStringLiteral("perido-ledger: ") + line);
        return kExitFailed;
    };
    // Opened as for recording, so that a ledger without the numbering's tables gets them.
    if (const platform::Result<ledger::Opened> opened = store.open(ledger::LedgerStore::Access::Record);
        !opened)
        return fail(opened.reason());
    ledger::DocumentNumbering numbering(store.rows(), platform::loginName());
    if (command.numberingPattern) {
        // When a pattern is given, numberingKind is dereferenced without a check, so a pattern
        // must always come with a kind.
        const documents::DocumentKind kind = *command.numberingKind;
        const QString& name = documents::kindInfo(kind).previewName;
        if (const platform::Result<> set = numbering.setPattern(kind, *command.numberingPattern); !set)
            return fail(set.reason());
        if (command.numberingPattern->isEmpty()) {
            out(QStringLiteral("%1の伝票番号の形式を削除しました。%1の伝票番号は自動では振られません。\n")
                    .arg(name)
                    .toUtf8());
            return kExitOk;
        }
        // upcoming is called with a null QDate, and the message presents its result as the next
        // number for today's slip.
        const platform::Result<QString> next = numbering.upcoming(kind, QDate());
        if (!next)
            return fail(next.reason());
        out(QStringLiteral("%1の伝票番号の形式を「%2」にしました（今日の伝票の次の番号: %3）。\n")
                .arg(name, *command.numberingPattern, *next)
                .toUtf8());
        return kExitOk;
    }
    // Rows are gathered in a buffer and written only at the end, so a failure on a later kind
    // prints no partial table.
    QByteArray text;
    for (const documents::DocumentKind kind : documents::kAllDocumentKinds) {
        if (command.numberingKind && kind != *command.numberingKind)
            continue;
        const platform::Result<std::optional<ledger::StoredPattern>> stored = numbering.pattern(kind);
        if (!stored)
            return fail(stored.reason());
        const platform::Result<QString> next = numbering.upcoming(kind, QDate());
        if (!next)
            return fail(next.reason());
        // A kind with no stored pattern still gets a row, with empty pattern, changer and change
        // time.
        const ledger::StoredPattern shown = stored->value_or(ledger::StoredPattern{kind, {}, {}, {}});
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                    .arg(documents::asciiName(kind), documents::kindInfo(kind).previewName,
                         tableCell(shown.pattern), tableCell(*next), tableCell(shown.changedBy),
                         shown.changedAt.isValid() ? shown.changedAt.toLocalTime().toString(Qt::ISODate)
                                                   : QString())
                    .toUtf8();
    }
    out(text);
    return kExitOk;
}

} // namespace ledgertool
