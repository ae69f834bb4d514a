/*
 * Carries out a parsed LedgerCommand against a LedgerStore, writing results as bytes through out
 * and notices and errors through err. runLedgerCommand opens the store, with record access only
 * for void. It then sends entries waiting for the server, reports the chain state, and dispatches
 * to summary, list, export, verify or void, returning one of the kExit codes. runCopyToServer
 * copies a local SQLite ledger to a PostgreSQL one on its own. tableCell and listText build the
 * tab-separated table that list prints.
 */
#include "ledgertool/LedgerTool.h"

#include "calc/NumberText.h"
#include "ledger/IssueRecorder.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerExport.h"
#include "ledger/LedgerStore.h"
#include "ledger/LocalLedgerCopy.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "ledger/WaitingEntries.h"
#include "ledgertool/SummaryCommand.h"

namespace ledgertool {

// Escapes tab, newline and carriage return as backslash sequences, and other control characters as
// \x with two hex digits (0x1B becomes \x1b). This way no field can add a column or a row. Every
// C0 and C1 control fits in those two digits.
QString tableCell(const QString& text) {
    QString shown;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

namespace {

QString entryName(qint64 id) {
    return QStringLiteral("発行記録 ") + QString::number(id);
}

// A break of the chain as verify tells it: the entry, when it is one entry's, and why.
QString brokenLine(const ledger::ChainBreak& broken) {
    // A positive at names the entry where the chain broke; otherwise only the reason is shown.
    return broken.at > 0 ? entryName(broken.at) + QStringLiteral(": ") + broken.why : broken.why;
}

// One line an entry, columns split by tabs, so the list reads in a terminal and in a script.
// Each line goes into the text as it is made: a list of tens of thousands of entries is
// not held once more as lines.
QByteArray listText(const std::vector<ledger::LedgerEntry>& entries) {
    QByteArray text = QStringLiteral("番号\t発行日\t伝票日付\t種類\t伝票番号\t発行先\t金額\t取消\n").toUtf8();
    QString line;
    for (const ledger::LedgerEntry& entry : entries) {
        line.resize(0); // keeps its room for the next line
        line += QString::number(entry.id) + QLatin1Char('\t') + entry.issuedDate.toString(Qt::ISODate) +
                QLatin1Char('\t') + tableCell(entry.slipDateShown()) + QLatin1Char('\t') +
                documents::kindInfo(entry.kind).previewName + QLatin1Char('\t') +
                tableCell(entry.slipNumber) + QLatin1Char('\t') + tableCell(entry.party);
        // The honorific shares the party's column, separated by a space.
        if (!entry.honorific.isEmpty())
            line += QLatin1Char(' ') + tableCell(entry.honorific);
        line += QLatin1Char('\t');
        // An entry without a total leaves its amount cell blank.
        if (entry.total)
            line += calc::formatAmount(double(*entry.total));
        line += QLatin1Char('\t');
        if (entry.voided())
            line += QStringLiteral("取消（") + tableCell(entry.voidReason) + QStringLiteral("）");
        line += QLatin1Char('\n');
        text += line.toUtf8();
    }
    return text;
}

} // namespace

int runLedgerCommand(const LedgerCommand& command, ledger::LedgerStore& store,
                     const std::function<void(const QByteArray&)>& out,
                     const std::function<void(const QString&)>& err) {
    // Every failure goes to err with the program prefix and returns kExitFailed.
    const auto fail = [&](const QString& line) {
        err(QStringLiteral("perido-ledger: ") + line);
        return kExitFailed;
    };
    // A store without a server queue gives null here, and waitingNow then reports zero waiting
    // entries.
    ledger::WaitingEntries* queue = store.waitingEntries();
    const auto waitingNow = [queue]() -> platform::Result<qint64> {
        return queue ? queue->waiting() : platform::Result<qint64>(0);
    };
    const platform::Result<ledger::Opened> opened =
        store.open(command.action == LedgerAction::Void ? ledger::LedgerStore::Access::Record
                                                        : ledger::LedgerStore::Access::Read);
    if (!opened) {
        // Even when opening fails, any entries still waiting are reported, so the user knows they
        // exist.
        if (const platform::Result<qint64> waiting = waitingNow(); waiting && *waiting > 0)
            err(QStringLiteral(
                    "perido-ledger: 送信待ち: %1 件の記録が発行履歴のサーバーへの送信を待っています。")
                    .arg(*waiting));
        return fail(opened.reason());
    }
    if (!opened->setAside.isEmpty())
        err(QStringLiteral("perido-ledger: 注意: 発行履歴のファイルが壊れていたため、") + opened->setAside +
            QStringLiteral(" に移しました。"));
    for (const QString& path : opened->madePrivate)
        err(QStringLiteral("perido-ledger: 注意: ") + ledger::madePrivateNotice(path));
    // What waited for the server goes first, so that what follows sees it; what cannot
    // go now is counted below.
    if (queue) {
        // Only a nonzero sent count is announced. Anything that could not be sent is counted again
        // just below.
        if (const platform::Result<qint64> sent = queue->sendWaiting(); sent && *sent > 0)
            err(QStringLiteral(
                    "perido-ledger: 送信待ちだった %1 件の記録を発行履歴のサーバーへ送信しました。")
                    .arg(*sent));
        for (const QString& line : queue->takeNotices())
            err(QStringLiteral("perido-ledger: 注意: ") + line);
    }
    const platform::Result<qint64> waitingCount = waitingNow();
    // Failing to count waiting entries fails the whole run, before any action takes place.
    if (!waitingCount)
        return fail(waitingCount.reason());
    const qint64 waiting = *waitingCount;
    const QString waitingLine =
        QStringLiteral("%1 件の記録が発行履歴のサーバーへの送信を待っています（%2）。")
            .arg(QString::number(waiting), store.location());

    // What is listed or exported may not be what was recorded: said, and the exit says it too.
    const bool listing = command.action == LedgerAction::List || command.action == LedgerAction::Summary ||
                         command.action == LedgerAction::Export;
    // The chain holds only if a chain result is present and reports no break. Listing commands
    // then still print, but they warn and exit with kExitFailed.
    const bool chainHolds = opened->chain && !*opened->chain;
    if (!chainHolds && listing)
        err(QStringLiteral("perido-ledger: 注意: ") +
            ledger::chainNotice(opened->chain).replace(QLatin1Char('\n'), QString()));
    const int listed = chainHolds ? kExitOk : kExitFailed;

    switch (command.action) {
    case LedgerAction::Summary: {
        const platform::Result<QByteArray> summary = summaryOutput(command, store);
        if (!summary)
            return fail(summary.reason());
        out(*summary);
        if (waiting > 0)
            err(QStringLiteral("perido-ledger: 送信待ち: ") + waitingLine);
        return listed;
    }
    case LedgerAction::List:
    case LedgerAction::Export: {
        // The table shows only what a list shows; the CSV and the export take every field.
        const bool table = command.action == LedgerAction::List && !command.csv;
        const platform::Result<std::vector<ledger::LedgerEntry>> found = store.query(
            command.filter, {}, 0, -1, table ? ledger::EntryDetail::Listed : ledger::EntryDetail::Whole);
        if (!found)
            return fail(found.reason());
        if (command.action == LedgerAction::List) {
            // The waiting line is added to the table's output only; with CSV it goes to err so the
            // file stays pure CSV.
            out(command.csv ? ledger::ledgerCsv(*found) : listText(*found));
            // Nothing waits unseen; a CSV stays the table alone.
            if (waiting > 0 && !command.csv)
                out((QStringLiteral("送信待ち: ") + waitingLine + QLatin1Char('\n')).toUtf8());
            else if (waiting > 0)
                err(QStringLiteral("perido-ledger: 送信待ち: ") + waitingLine);
            return listed;
        }
        // Exports the entries just found into the folder given by --dir.
        const platform::Result<ledger::Exported> exported =
            ledger::exportEntries(store, *found, command.folder);
        if (!exported)
            return fail(exported.reason());
        for (const QString& line : exported->notWritten)
            err(QStringLiteral("perido-ledger: ") + line);
        out(QStringLiteral("%1 件の書類を %2 に書き出しました。\n")
                .arg(QString::number(exported->documents), command.folder)
                .toUtf8());
        // Any file that was not written makes the export fail, even when the chain holds.
        return exported->notWritten.isEmpty() ? listed : kExitFailed;
    }
    case LedgerAction::Verify: {
        // Repair runs first, so the verification that follows checks the rebuilt search list and
        // index.
        if (command.repair) {
            if (const platform::Result<> repaired = store.repairSearch(); !repaired)
                return fail(repaired.reason());
            out(QStringLiteral("検索用の一覧と索引を記録から作り直しました。\n").toUtf8());
        }
        const platform::Result<ledger::ChainReport> verified = store.verify();
        if (!verified)
            return fail(verified.reason());
        // A broken chain is reported through fail, so it exits with kExitFailed.
        if (verified->broken)
            return fail(brokenLine(*verified->broken));
        out(QStringLiteral("発行履歴の %1 件の記録と保存された書類はすべて一致しました。\n")
                .arg(verified->entries)
                .toUtf8());
        if (waiting > 0)
            err(QStringLiteral("perido-ledger: 送信待ち: ") + waitingLine);
        // Verify returns success from its own check, not from the chain state found when the store
        // was opened.
        return kExitOk;
    }
    case LedgerAction::Void: {
        // voided->id is the number of the new void record, which differs from the id of the record
        // being voided.
        const platform::Result<ledger::Recorded> voided = store.voidEntry(command.id, command.reason);
        if (!voided)
            return fail(voided.reason());
        out((entryName(command.id) + QStringLiteral(" を取り消しました（取消記録 ") +
             QString::number(voided->id) + QStringLiteral("）。\n"))
                .toUtf8());
        return kExitOk;
    }
    default:
        // Any action not handled above gets kExitUsage from this function.
        return kExitUsage;
    }
}

// Copies through copyLocalLedger and prints its summary line, or the failure reason with
// kExitFailed.
int runCopyToServer(ledger::SqliteLedgerStore& local, ledger::PgLedgerStore& server,
                    const std::function<void(const QByteArray&)>& out,
                    const std::function<void(const QString&)>& err) {
    const platform::Result<ledger::Copied> copied = ledger::copyLocalLedger(local, server);
    if (!copied) {
        err(QStringLiteral("perido-ledger: ") + copied.reason());
        return kExitFailed;
    }
    out((ledger::copiedText(*copied) + QLatin1Char('\n')).toUtf8());
    return kExitOk;
}

} // namespace ledgertool
