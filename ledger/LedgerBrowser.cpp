#include "ledger/LedgerBrowser.h"

#include "calc/NumberText.h"
#include "files/SlipFile.h"
#include "ledger/IssueRecorder.h"
#include "ledger/LedgerCsv.h"
#include "ledger/LedgerExport.h"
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

const QString kTitle = QStringLiteral("発行履歴");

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
    if (badDate)
        read.hint =
            QStringLiteral("　日付は YYYY-MM-DD の形で入力してください（それまでは条件に使いません）");
    else if (badAmount)
        read.hint = QStringLiteral("　金額は円の整数で入力してください（それまでは条件に使いません）");
    return read;
}

QString LedgerBrowser::summaryLine(const LedgerSummary& summary, const QString& hint) {
    return QStringLiteral("%1 件　合計 %2 円（取消分を除く）%3")
        .arg(QString::number(summary.count), calc::formatAmount(double(summary.total)), hint);
}

QString LedgerBrowser::voidQuestion(const LedgerEntry& entry) {
    // All at once: a name or an amount that holds "%2" is shown as it is.
    return QStringLiteral(
               "発行記録 %1（%2、%3 円）を取り消します。記録は消えずに「取消」と表示されます。\n取消の理由:")
        .arg(QString::number(entry.id), entry.party,
             entry.total ? calc::formatAmount(double(*entry.total)) : QString());
}

LedgerBrowser::LedgerBrowser(LedgerStore& store, LedgerWorker& worker, slip::SlipSession& session,
                             platform::FileDialogs& dialogs, platform::Shell& shell)
    : store_(store), worker_(worker), session_(session), dialogs_(dialogs), shell_(shell) {
    order_ = {LedgerColumn::IssuedAt, false};
}

void LedgerBrowser::tell(const QString& text, bool error) {
    session_.prompter().tell(text, error ? MessageIcon::Error : MessageIcon::Information, kTitle);
}

bool LedgerBrowser::open() {
    const platform::Result<Opened> opened = store_.open(LedgerStore::Access::Read);
    if (!opened) {
        const platform::Result<qint64> waitingNow = waiting();
        tell(QStringLiteral("発行履歴を読めません。\n理由: ") + opened.reason() +
             (waitingNow && *waitingNow > 0
                  ? QStringLiteral("\n%1 件の記録がサーバーへの送信を待っています。").arg(*waitingNow)
                  : QString()));
        return false;
    }
    for (const QString& path : opened->madePrivate)
        tell(madePrivateNotice(path));
    // What waited for the server goes first, so that the window shows it; what cannot go
    // now is counted in the window and sent later.
    if (WaitingEntries* queue = store_.waitingEntries()) {
        (void)queue->sendWaiting();
        for (const QString& line : queue->takeNotices())
            tell(line);
    }
    if (const QString notice = chainNotice(opened->chain); !notice.isEmpty())
        session_.prompter().tell(notice, MessageIcon::Warning, kTitle);
    return true;
}

void LedgerBrowser::search(qint64 offset, qint64 limit, bool withSummary, QObject* asker,
                           std::function<void(platform::Result<Found>)> done) {
    // The conditions as they are now; the user may type on while the search runs.
    worker_.read<Found>(
        [filter = filter_, order = order_, offset, limit,
         withSummary](LedgerStore& store) -> platform::Result<Found> {
            Found found;
            if (withSummary) {
                platform::Result<LedgerSummary> summary = store.summarise(filter);
                if (!summary)
                    return platform::Failure{
                        QStringLiteral("件数と合計を求められません（%1）").arg(summary.reason())};
                found.summary = *summary;
            }
            platform::Result<std::vector<LedgerEntry>> queried = store.query(filter, order, offset, limit);
            if (!queried)
                return platform::Failure{queried.reason()};
            found.entries = std::move(*queried);
            return found;
        },
        asker, std::move(done));
}

platform::Result<SalesSummary> LedgerBrowser::sales() {
    // In the order issued, so the first copy of a slip is the one counted.
    const platform::Result<std::vector<LedgerEntry>> found = store_.query(filter_, {});
    if (!found)
        return platform::Failure{found.reason()};
    return SalesSummary::of(*found);
}

platform::Result<std::vector<LedgerEntry>> LedgerBrowser::allShown() {
    return store_.query(filter_, order_);
}

platform::Result<qint64> LedgerBrowser::waiting() {
    WaitingEntries* queue = store_.waitingEntries();
    return queue ? queue->waiting() : platform::Result<qint64>(0);
}

QString LedgerBrowser::viewFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/perido/発行履歴");
}

platform::Result<QString> LedgerBrowser::openPdf(const LedgerEntry& entry) {
    const platform::Result<std::optional<StoredDocument>> stored = store_.document(entry.id);
    if (!stored || !*stored) {
        const QString said = QStringLiteral("発行記録 %1 の PDF を読めません。").arg(entry.id);
        tell(said);
        return platform::Failure{said};
    }
    // A private copy: what was issued is nobody else's to read.
    const QString folder = viewFolder();
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = QDir(folder).filePath(exportedPdfName(entry));
    QString error;
    if (!writeWhole(path, (*stored)->pdf, &error)) {
        const QString said = QStringLiteral("PDF を開けません。\nファイル: %1\n理由: %2").arg(path, error);
        tell(said);
        return platform::Failure{said};
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (shell_.open(path) <= 32) {
        const QString said = QStringLiteral("PDF を表示するプログラムが見つかりません。\nファイル: ") + path;
        tell(said);
        return platform::Failure{said};
    }
    return path;
}

void LedgerBrowser::sendWaiting() {
    WaitingEntries* queue = store_.waitingEntries();
    if (!queue)
        return;
    const platform::Result<qint64> sent = queue->sendWaiting();
    for (const QString& line : queue->takeNotices())
        tell(line);
    if (!sent)
        tell(QStringLiteral("送信待ちの記録を送信できません。あとでもう一度送信します。\n理由: ") +
             sent.reason());
}

bool LedgerBrowser::openSlip(const LedgerEntry& entry) {
    const platform::Result<std::optional<StoredDocument>> stored = store_.document(entry.id);
    const files::ReadSlipResult read =
        stored && *stored ? files::parseSlipFile((*stored)->slipFile) : files::ReadSlipResult{};
    if (read.status != files::ReadStatus::Ok) {
        tell(QStringLiteral("発行記録 ") + QString::number(entry.id) +
             QStringLiteral(" の伝票を読めません。"));
        return false;
    }
    if (session_.slip().isChanged()) {
        switch (session_.prompter().ask(session_.savePromptText(), MessageIcon::Warning,
                                        MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            session_.保存処理();
            if (!session_.vars().saved())
                return false;
            session_.vars().saveResult.clear();
            break;
        case MessageAnswer::No:
            break;
        default:
            return false;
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
    return true;
}

bool LedgerBrowser::voidEntry(const LedgerEntry& entry, const QString& reason) {
    if (reason.trimmed().isEmpty()) {
        tell(QStringLiteral("取消の理由を入力してください。"));
        return false;
    }
    const platform::Result<Recorded> voided = store_.voidEntry(entry.id, reason.trimmed());
    if (!voided) {
        tell(QStringLiteral("取り消せませんでした。\n理由: ") + voided.reason());
        return false;
    }
    return true;
}

void LedgerBrowser::exportCsv() {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("CSV出力");
    request.filter = QStringLiteral("CSV ファイル（*.csv)|*.csv");
    request.fileName = kExportListName;
    request.defaultExtension = QStringLiteral("csv");
    request.flags = platform::AskBeforeReplacing | platform::HideReadOnlyBox | platform::RefuseReadOnly;
    request.reportCancel = true;
    const std::optional<QString> chosen = dialogs_.saveFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    const platform::Result<std::vector<LedgerEntry>> shown = allShown();
    if (!shown) {
        tell(QStringLiteral("CSV を保存できませんでした。\nファイル: ") + *chosen +
             QStringLiteral("\n理由: ") + shown.reason());
        return;
    }
    QString error;
    if (!writeWhole(*chosen, ledgerCsv(*shown), &error))
        tell(QStringLiteral("CSV を保存できませんでした。\nファイル: ") + *chosen +
             QStringLiteral("\n理由: ") + error);
}

void LedgerBrowser::exportPdfs() {
    const std::optional<QString> folder = dialogs_.chooseFolder(QStringLiteral("PDF出力先のフォルダー"));
    if (!folder || folder->isEmpty())
        return;
    const platform::Result<std::vector<LedgerEntry>> shown = allShown();
    const platform::Result<Exported> exported =
        shown ? exportEntries(store_, *shown, *folder) : platform::Failure{shown.reason()};
    if (!exported || !exported->notWritten.isEmpty()) {
        tell(QStringLiteral("書き出せなかったファイルがあります。\n") +
             (exported ? exported->notWritten.join(QLatin1Char('\n')) : exported.reason()));
        return;
    }
    tell(QString::number(shown->size()) + QStringLiteral(" 件の PDF と一覧（") + kExportListName +
             QStringLiteral("）を ") + *folder + QStringLiteral(" に書き出しました。"),
         false);
}

} // namespace ledger
