/*
 * Drives the 発行履歴 window: opening the ledger, searching it, showing records still waiting to be
 * sent, and viewing a record's PDF. It also reopens a record's slip, voids records, and exports
 * CSV or PDFs. Store work runs on the ledger worker; each method's callback runs with the outcome.
 * The filter_ and order_ members are captured by value when a task is queued, so later typing does
 * not change a running task. Messages go through the session's prompter under the 発行履歴 title. Most
 * failures have been told to the user before done is called.
 */
#include "ledger/LedgerBrowser.h"

#include "calc/NumberText.h"
#include "files/SlipFile.h"
#include "ledger/IssueRecorder.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerExport.h"
#include "ledger/LedgerNotices.h"
#include "ledger/LedgerWorker.h"
#include "ledger/WaitingEntries.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "slip/SlipSession.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace ledger {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Title of every message box this browser shows.
const QString kTitle = QStringLiteral("発行履歴");

// QSaveFile writes to a temporary file that only replaces the target on commit. A failed write
// therefore leaves any earlier file in place. error must not be null. When commitWhole leaves it
// empty, the file's own error text is used.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !platform::commitWhole(file, error)) {
        if (error->isEmpty())
            *error = file.errorString();
        return false;
    }
    return true;
}

// Empty text is no condition; text that is no date sets bad.
std::optional<QDate> dateIn(const QString& text, bool& bad) {
    // Two forms are tried in turn: four-digit year with two-digit month and day joined by hyphens,
    // then slashes with month and day of one or two digits.
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    QDate date = QDate::fromString(typed, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = QDate::fromString(typed, QStringLiteral("yyyy/M/d"));
    if (!date.isValid())
        bad = true;
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<qint64> yenIn(const QString& text, bool& bad) {
    // Commas are removed before reading, so 「1,200」 reads as 1200. Text with any other non-digit
    // sets bad and gives no condition.
    const QString typed = text.trimmed().remove(QLatin1Char(','));
    if (typed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 yen = typed.toLongLong(&ok);
    if (!ok)
        bad = true;
    return ok ? std::optional<qint64>(yen) : std::nullopt;
}

} // namespace

// A field that cannot be read gives no condition rather than stopping the search. The hint tells
// the user it is being ignored.
ReadConditions LedgerBrowser::readConditions(const TypedConditions& typed) {
    ReadConditions read;
    LedgerFilter& filter = read.filter;
    bool badDate = false;
    bool badAmount = false;
    filter.slipFrom = dateIn(typed.slipFrom, badDate);
    filter.slipTo = dateIn(typed.slipTo, badDate);
    filter.issuedFrom = dateIn(typed.issuedFrom, badDate);
    filter.issuedTo = dateIn(typed.issuedTo, badDate);
    filter.minTotal = yenIn(typed.minTotal, badAmount);
    filter.maxTotal = yenIn(typed.maxTotal, badAmount);
    filter.party = typed.party.trimmed();
    filter.kind = typed.kind;
    // When both a date and an amount are bad, only the date hint is shown.
    if (badDate)
        read.hint =
            QStringLiteral("　日付は YYYY-MM-DD の形で入力してください（それまでは条件に使いません）");
    else if (badAmount)
        read.hint = QStringLiteral("　金額は円の整数で入力してください（それまでは条件に使いません）");
    return read;
}

// hint is appended as it is; the hints from readConditions begin with a full-width space to set
// them apart.
QString LedgerBrowser::summaryLine(const LedgerSummary& summary, const QString& hint) {
    return QStringLiteral("%1 件　合計 %2 円（取消分を除く）%3")
        .arg(QString::number(summary.count), calc::formatAmount(double(summary.total)), hint);
}

QString LedgerBrowser::waitingLine(qint64 waiting) {
    if (waiting == 0)
        return QStringLiteral("この PC でサーバーへの送信を待っている記録はありません。");
    return QStringLiteral("この PC でサーバーへの送信を待っている記録 %1 件を表示しています"
                          "（発行履歴の件数・合計・売上には数えていません）。")
        .arg(waiting);
}

QString LedgerBrowser::voidQuestion(const LedgerEntry& entry) {
    // All at once: a name or an amount that holds "%2" is shown as it is.
    return QStringLiteral(
               "発行記録 %1（%2、%3 円）を取り消します。記録は消えずに「取消」と表示されます。\n取消の理由:")
        .arg(QString::number(entry.id), entry.party,
             entry.total ? calc::formatAmount(double(*entry.total)) : QString());
}

LedgerBrowser::LedgerBrowser(LedgerWorker& worker, bool onServer, slip::SlipSession& session,
                             platform::FileDialogs& dialogs, platform::Shell& shell)
    : worker_(worker), onServer_(onServer), session_(session), dialogs_(dialogs), shell_(shell) {
    // The list starts ordered by issue time, with the order's flag false.
    order_ = {LedgerColumn::IssuedAt, false};
}

// error defaults to true, so a call with text alone shows the error icon.
void LedgerBrowser::tell(const QString& text, bool error) {
    session_.prompter().tell(text, error ? MessageIcon::Error : MessageIcon::Information, kTitle);
}

// On a server store the message points the user at the server name, port and whether the server
// runs, with the store's reason after it.
QString LedgerBrowser::cannotRead(const QString& reason) const {
    if (onServer_)
        return QStringLiteral("発行履歴のサーバーに接続できません。サーバー名とポート、サーバーが"
                              "動いているかを確かめてください。\n詳しい理由: %1")
            .arg(reason);
    return QStringLiteral("発行履歴を読めません。\n理由: %1").arg(reason);
}

void LedgerBrowser::open(QObject* asker, std::function<void(platform::Result<>)> done) {
    // The open's own reason is replaced by the cannotRead wording before reaching done.
    worker_.openToRead(asker, [this, done = std::move(done)](platform::Result<OpenedLedger> opened) {
        if (!opened) {
            done(platform::Failure{cannotRead(opened.reason())});
            return;
        }
        // Each notice is shown with the error icon, and the chain notice after them with a warning
        // icon, before done reports success.
        for (const QString& line : opened->notices)
            tell(line);
        if (!opened->chainNotice.isEmpty())
            session_.prompter().tell(opened->chainNotice, MessageIcon::Warning, kTitle);
        done({});
    });
}

void LedgerBrowser::search(qint64 offset, qint64 limit, bool withSummary, QObject* asker,
                           std::function<void(platform::Result<Found>)> done) {
    // The conditions as they are now; the user may type on while the search runs.
    worker_.read<Found>(
        [filter = filter_, order = order_, offset, limit,
         withSummary](LedgerStore& store) -> platform::Result<Found> {
            Found found;
            // With a summary the store is queried three times: the summary itself, every matching
            // entry for the sales figures, and then the page.
            if (withSummary) {
                const platform::Result<LedgerSummary> summary = store.summarise(filter);
                if (!summary)
                    return platform::Failure{summary.reason()};
                found.summary = *summary;
                // In the order issued, so the first copy of a slip is the one counted.
                const platform::Result<std::vector<LedgerEntry>> all = store.query(filter, {});
                if (!all)
                    return platform::Failure{all.reason()};
                found.sales = SalesSummary::of(*all);
            }
            // The page is offset and limit entries in the chosen order; the summary above ignores
            // offset and limit.
            platform::Result<std::vector<LedgerEntry>> queried = store.query(filter, order, offset, limit);
            if (!queried)
                return platform::Failure{queried.reason()};
            found.entries = std::move(*queried);
            return found;
        },
        asker, std::move(done));
}

namespace {

// A queued issue as the list shows it: no number yet, as the server gives the numbers.
LedgerEntry waitingEntry(const IssueRecord& record) {
    // id is left at LedgerEntry's default, since the record has no number yet.
    LedgerEntry entry;
    entry.issuedAt = record.issuedAt;
    entry.issuedDate = record.issuedDate;
    entry.kind = record.kind;
    entry.slipDate = record.slipDate;
    entry.slipDateText = record.slipDateText;
    entry.slipNumber = record.slipNumber;
    entry.party = record.party;
    entry.honorific = record.honorific;
    entry.total = record.total;
    entry.rates = record.rates;
    entry.nonTaxable = record.nonTaxable;
    entry.taxInclusive = record.taxInclusive;
    entry.rules = record.rules;
    entry.registrationNumber = record.registrationNumber;
    return entry;
}

} // namespace

void LedgerBrowser::waitingEntries(QObject* asker,
                                   std::function<void(platform::Result<std::vector<LedgerEntry>>)> done) {
    worker_.unopened<std::vector<LedgerEntry>>(
        [](LedgerStore& store) -> platform::Result<std::vector<LedgerEntry>> {
            // A store with no waiting queue gives an empty list, not a failure.
            WaitingEntries* queue = store.waitingEntries();
            if (!queue)
                return std::vector<LedgerEntry>{};
            const platform::Result<std::vector<IssueRecord>> records = queue->waitingRecords();
            if (!records)
                return platform::Failure{records.reason()};
            std::vector<LedgerEntry> entries;
            for (const IssueRecord& record : *records)
                entries.push_back(waitingEntry(record));
            return entries;
        },
        asker, std::move(done));
}

void LedgerBrowser::waitingCount(QObject* asker, std::function<void(platform::Result<qint64>)> done) {
    worker_.unopened<qint64>(
        [](LedgerStore& store) -> platform::Result<qint64> {
            WaitingEntries* queue = store.waitingEntries();
            // Likewise a store with no queue counts 0 waiting.
            return queue ? queue->waiting() : platform::Result<qint64>(0);
        },
        asker, std::move(done));
}

QString LedgerBrowser::viewFolder() {
    // A fixed folder under the user's cache location holds the copies opened for viewing.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/perido/発行履歴");
}

void LedgerBrowser::openPdf(const LedgerEntry& entry, QObject* asker,
                            std::function<void(platform::Result<QString>)> done) {
    worker_.read<StoredDocument>(
        [id = entry.id](LedgerStore& store) -> platform::Result<StoredDocument> {
            platform::Result<std::optional<StoredDocument>> stored = store.document(id);
            // A read failure and a record with no document both end in the same failure.
            if (stored && *stored)
                return std::move(**stored);
            return platform::Failure{QStringLiteral("発行記録 %1 の PDF を読めません。").arg(id)};
        },
        asker,
        [this, entry, done = std::move(done)](platform::Result<StoredDocument> stored) {
            // The worker's reason is not shown; the message only names the record's number.
            if (!stored) {
                const QString said = QStringLiteral("発行記録 %1 の PDF を読めません。").arg(entry.id);
                tell(said);
                done(platform::Failure{said});
                return;
            }
            // A private copy: what was issued is nobody else's to read.
            const QString folder = viewFolder();
            // The folder is made and then limited to its owner before the copy is written, and the
            // file is limited to its owner after.
            QDir().mkpath(folder);
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // The copy is named by exportedPdfName, so opening the same record again writes the
            // same file.
            const QString path = QDir(folder).filePath(exportedPdfName(entry));
            QString error;
            if (!writeWhole(path, stored->pdf, &error)) {
                const QString said =
                    QStringLiteral("PDF を開けません。\nファイル: %1\n理由: %2").arg(path, error);
                tell(said);
                done(platform::Failure{said});
                return;
            }
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The viewer may start and then fail: said then, with where the copy is.
            // The window may be closed by then; the prompter stays as long as the program.
            const int started = shell_.openWatched(
                path, QString(), [&prompter = session_.prompter(), path](platform::Result<> ended) {
                    if (!ended)
                        prompter.tell(QStringLiteral("PDF を表示できませんでした。\nファイル: %1\n理由: %2")
                                          .arg(path, ended.reason()),
                                      MessageIcon::Error, kTitle);
                });
            // A value of 32 or less from openWatched is taken as no viewer having started. The
            // later callback is then not relied on for the message.
            if (started <= 32) {
                const QString said =
                    QStringLiteral("PDF を表示するプログラムが見つかりません。\nファイル: ") + path;
                tell(said);
                done(platform::Failure{said});
                return;
            }
            // done gets the copy's path once the viewer has started; a later viewer failure is
            // told by the watch callback alone.
            done(path);
        });
}

void LedgerBrowser::sendWaiting(QObject* asker, std::function<void()> done) {
    worker_.read<QStringList>(
        [](LedgerStore& store) -> platform::Result<QStringList> {
            WaitingEntries* queue = store.waitingEntries();
            if (!queue)
                return QStringList();
            // Notices are taken whether or not the send worked. On failure they come before the
            // failure line in one joined text, so none are lost.
            const platform::Result<qint64> sent = queue->sendWaiting();
            const QStringList notices = queue->takeNotices();
            if (!sent)
                return platform::Failure{
                    (notices +
                     QStringList{QStringLiteral(
                                     "送信待ちの記録を送信できません。あとでもう一度送信します。\n理由: %1")
                                     .arg(sent.reason())})
                        .join(QLatin1Char('\n'))};
            return notices;
        },
        asker,
        [this, done = std::move(done)](platform::Result<QStringList> notices) {
            // done runs in every case, after the failure or each notice has been told.
            if (!notices)
                tell(notices.reason());
            else
                for (const QString& line : *notices)
                    tell(line);
            done();
        });
}

void LedgerBrowser::openSlip(const LedgerEntry& entry, QObject* asker, std::function<void(bool)> done) {
    worker_.read<StoredDocument>(
        [id = entry.id](LedgerStore& store) -> platform::Result<StoredDocument> {
            platform::Result<std::optional<StoredDocument>> stored = store.document(id);
            if (stored && *stored)
                return std::move(**stored);
            // The empty reason is never shown; the callback gives its own message with the
            // record's number.
            return platform::Failure{QString()};
        },
        asker,
        [this, id = entry.id, done = std::move(done)](platform::Result<StoredDocument> stored) {
            // A failed read and a slip file that does not parse both fall to the same message.
            const files::ReadSlipResult read =
                stored ? files::parseSlipFile(stored->slipFile) : files::ReadSlipResult{};
            if (read.status != files::ReadStatus::Ok) {
                tell(QStringLiteral("発行記録 ") + QString::number(id) +
                     QStringLiteral(" の伝票を読めません。"));
                done(false);
                return;
            }
            // Unsaved changes in the open slip are asked about first. Yes saves and stops if
            // saving did not succeed; No discards; any other answer stops.
            if (session_.slip().isChanged()) {
                switch (session_.prompter().ask(session_.savePromptText(), MessageIcon::Warning,
                                                MessageButtons::YesNoCancel)) {
                case MessageAnswer::Yes:
                    session_.保存処理();
                    if (!session_.vars().saved()) {
                        done(false);
                        return;
                    }
                    // The save result is cleared once used here, so it is not taken later as the
                    // outcome of some other save.
                    session_.vars().saveResult.clear();
                    break;
                case MessageAnswer::No:
                    break;
                default:
                    done(false);
                    return;
                }
            }
            // As Open fills the slip, but under no file name: saving it asks for one, so the
            // issued slip's file is never written over by accident.
            session_.クリア();
            files::applyToSlip(read.content, session_.slip());
            session_.計算開始処理();
            session_.setTitleFor(slip::kUntitledName);
            session_.vars().currentFileName = slip::kUntitledName;
            session_.slip().setDatare(QStringLiteral("1"));
            done(true);
        });
}

void LedgerBrowser::voidEntry(const LedgerEntry& entry, const QString& reason, QObject* asker,
                              std::function<void(platform::Result<>)> done) {
    // A reason of only spaces is refused before any store work, and the reason kept is the trimmed
    // text.
    if (reason.trimmed().isEmpty()) {
        const QString said = QStringLiteral("取消の理由を入力してください。");
        tell(said);
        done(platform::Failure{said});
        return;
    }
    worker_.read<qint64>(
        [id = entry.id, why = reason.trimmed()](LedgerStore& store) -> platform::Result<qint64> {
            const platform::Result<Recorded> voided = store.voidEntry(id, why);
            if (!voided)
                return platform::Failure{voided.reason()};
            // The number Recorded gives back is not passed on; done only learns success.
            return voided->id;
        },
        asker,
        [this, done = std::move(done)](platform::Result<qint64> voided) {
            if (!voided) {
                const QString said = QStringLiteral("取り消せませんでした。\n理由: ") + voided.reason();
                tell(said);
                done(platform::Failure{said});
                return;
            }
            done({});
        });
}

// Writes every entry matching the current filter, in the current order, with no offset or limit. A
// cancelled dialog or empty path ends quietly.
void LedgerBrowser::exportCsv(QObject* asker, std::function<void()> done) {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("CSV出力");
    request.filter = QStringLiteral("CSV ファイル（*.csv)|*.csv");
    request.fileName = kExportListName;
    request.defaultExtension = QStringLiteral("csv");
    request.flags = platform::AskBeforeReplacing | platform::HideReadOnlyBox | platform::RefuseReadOnly;
    request.reportCancel = true;
    const std::optional<QString> chosen = dialogs_.saveFile(request);
    if (!chosen || chosen->isEmpty()) {
        done();
        return;
    }
    worker_.read<QByteArray>(
        [filter = filter_, order = order_](LedgerStore& store) -> platform::Result<QByteArray> {
            const platform::Result<std::vector<LedgerEntry>> shown = store.query(filter, order);
            if (!shown)
                return platform::Failure{shown.reason()};
            return ledgerCsv(*shown);
        },
        asker,
        [this, file = *chosen, done = std::move(done)](platform::Result<QByteArray> csv) {
            // Either failure, building the CSV or writing it, gives one message with the file and
            // reason.
            QString error = csv ? QString() : csv.reason();
            if (!csv || !writeWhole(file, *csv, &error))
                tell(QStringLiteral("CSV を保存できませんでした。\nファイル: ") + file +
                     QStringLiteral("\n理由: ") + error);
            done();
        });
}

// Exports every entry the current filter and order give into the chosen folder. A cancelled choice
// ends without a message.
void LedgerBrowser::exportPdfs(QObject* asker, std::function<void()> done) {
    const std::optional<QString> folder = dialogs_.chooseFolder(QStringLiteral("PDF出力先のフォルダー"));
    if (!folder || folder->isEmpty()) {
        done();
        return;
    }
    worker_.read<qint64>(
        [filter = filter_, order = order_, folder = *folder](LedgerStore& store) -> platform::Result<qint64> {
            const platform::Result<std::vector<LedgerEntry>> shown = store.query(filter, order);
            if (!shown)
                return platform::Failure{shown.reason()};
            const platform::Result<Exported> exported = exportEntries(store, *shown, folder);
            if (!exported)
                return platform::Failure{exported.reason()};
            // Any file not written turns the whole result into a failure that lists them, even
            // when the others were written.
            if (!exported->notWritten.isEmpty())
                return platform::Failure{exported->notWritten.join(QLatin1Char('\n'))};
            // The count reported is the number of entries queried, not files checked one by one.
            return qint64(shown->size());
        },
        asker,
        [this, folder = *folder, done = std::move(done)](platform::Result<qint64> written) {
            if (!written)
                tell(QStringLiteral("書き出せなかったファイルがあります。\n") + written.reason());
            else
                tell(QString::number(*written) + QStringLiteral(" 件の PDF と一覧（") + kExportListName +
                         QStringLiteral("）を ") + folder + QStringLiteral(" に書き出しました。"),
                     false);
            done();
        });
}

} // namespace ledger
