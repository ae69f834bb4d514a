/*
 * Drives one export run: run picks runEach, which writes one PDF per slip, or runCombined, which
 * puts every slip's page into one PDF. For each slip the output is checked, SlipPageMaker builds
 * the page with a number taker and a due-date lookup bound to the ledger recorder, a
 * duplicate-number question may stop it, the PDF is committed, any taken number is written back to
 * the slip file and the issue is recorded. recorder_ exists only with a ledger and recording on,
 * and recordFailed_ is shared by all slips of the run. A failing slip is reported and the run goes
 * on to the next.
 */
#include "pdf/PdfExport.h"

#include "documents/QualifiedInvoice.h"

#include "crypt/OutputFile.h"
#include "files/SlipFile.h"
#include "ledger/DuplicateNumberCheck.h"
#include "pdf/AnsweringPrompter.h"
#include "pdf/PdfFile.h"
#include "pdf/SlipPageMaker.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pdf {

PdfExport::PdfExport(const ExportOptions& options, platform::SettingsStore& settings,
                     std::function<void(const QString&)> report, ledger::LedgerStore* ledger)
    : options_(options), settings_(settings), report_(std::move(report)) {
    // Every ledger-dependent step below tests recorder_ and does nothing, or lets everything
    // through, when it is absent.
    if (ledger && options_.record)
        recorder_.emplace(*ledger);
}

void PdfExport::recordIssue(ledger::IssueRecord record, const QByteArray& pdf) {
    // After the first failure nothing more is recorded in this run, so the failure is reported
    // only once.
    if (!recorder_ || recordFailed_)
        return;
    record.pdf = pdf;
    // One clock reading gives both the UTC time and its local calendar date, so the two always
    // describe the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    record.issuedAt = now;
    record.issuedDate = now.toLocalTime().date();
    const ledger::RecordOutcome outcome = recorder_->record(record);
    // A notice is printed whether or not the record succeeded.
    if (!outcome.notice.isEmpty())
        report_(QStringLiteral("perido-pdf: 注意: ") + outcome.notice);
    if (outcome.id)
        return;
    // Besides stopping further recording, this flag makes run return kExitSomeFailed even when
    // every PDF was written.
    recordFailed_ = true;
    report_(
        QStringLiteral("perido-pdf: 発行履歴に記録できません。PDF は書き出しましたが、この実行で書き出す PDF "
                       "は記録されません: ") +
        outcome.id.reason());
}

bool PdfExport::numberAllowed(const QString& slip, const ledger::IssueRecord& record) {
    // Without a usable ledger there is nothing to compare with, so every number passes.
    if (!recorder_ || recordFailed_)
        return true;
    const platform::Result<std::optional<ledger::LedgerEntry>> earlier =
        recorder_->earlierWithSameNumber(record);
    // A ledger that cannot be searched stops nothing; recording the PDF says why.
    if (!earlier || !*earlier)
        return true;
    // The prompter is built from --yes; any answer other than Yes stops this slip, and the
    // prompter's reason is what gets reported.
    AnsweringPrompter prompter(options_.answerYes);
    if (prompter.ask(ledger::DuplicateNumberCheck::question(**earlier, record),
                     platform::MessageIcon::Warning,
                     platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes)
        return true;
    reportError(slip, prompter.reason());
    return false;
}

SlipPageMaker::NumberTaker PdfExport::numberTaker() {
    // An empty function makes SlipPageMaker leave the number empty; the returned lambda captures
    // this, so it must not outlive the exporter.
    if (!recorder_ || !options_.number)
        return {};
    return [this](const QDate& slipDate) { return recorder_->takeNumber(options_.kind, slipDate); };
}

SlipPageMaker::CustomerDueDate PdfExport::customerDueDate() {
    if (!recorder_)
        return {};
    // Three outcomes: a failed lookup becomes a Failure carrying its reason (SlipPageMaker turns
    // it into a warning), an unknown name gives no date, and a kept customer gives its dueDateFor
    // the slip's date.
    return [this](const QString& party, const QDate& slipDate) -> platform::Result<std::optional<QDate>> {
        const auto customer = recorder_->customerNamed(party);
        if (!customer)
            return platform::Failure{customer.reason()};
        if (!*customer)
            return std::optional<QDate>();
        return std::optional<QDate>((*customer)->customer.dueDateFor(slipDate));
    };
}

bool PdfExport::said(const QString& slip, const SlipPageMaker::Result& made) {
    // True means a warning was printed; both callers then count the slip as not fully written,
    // though its PDF exists.
    if (made.warning.isEmpty())
        return false;
    report_(QStringLiteral("perido-pdf: 注意: ") + slip + QStringLiteral(": ") + made.warning);
    return true;
}

bool PdfExport::keepNumber(const QString& slip, const SlipPageMaker::Result& made) {
    // Only a slip that had no number and took one is written back.
    if (made.takenNumber.isEmpty())
        return true;
    // The file as it was read, with the number only: a reprint of it carries the same
    // number instead of taking the next, and nothing else in it changes.
    slip::Slip numbered;
    // Rebuilt from made.read, the content before the session changed it, so computed values and a
    // due date looked up from the customer are not written into the file.
    files::applyToSlip(made.read, numbered);
    numbered.setText(slip::SlipField::伝票番号, made.takenNumber);
    const files::WriteSlipResult written = files::writeSlipFile(QFileInfo(slip).absoluteFilePath(), numbered);
    if (written.ok)
        return true;
    // The PDF is already committed here, so on failure a numbered PDF exists while the slip file
    // still has no number.
    reportError(slip,
                QStringLiteral("振った伝票番号「%1」を伝票ファイルに書き込めません（%2）。PDF は書き出して"
                               "あります")
                    .arg(made.takenNumber, written.error));
    return false;
}

void PdfExport::reportError(const QString& subject, const QString& reason) {
    report_(QStringLiteral("perido-pdf: ") + subject + QStringLiteral(": ") + reason);
}

QString PdfExport::pdfTitle(const QString& slip) const {
    // For a slip path dir/A001.prf the title is the kind's preview name, " - ", then "A001.prf".
    return documents::kindInfo(options_.kind).previewName + QStringLiteral(" - ") +
           QFileInfo(slip).fileName();
}

// The PDF is written where the output path leads, through any link, so the files
// themselves are compared, not the spellings of their paths.
bool PdfExport::isInput(const QString& pdfPath, const QString& slip) {
    // The path comparison catches the same spelling resolved; sameFile catches links and other
    // paths to the same file.
    return QFileInfo(pdfPath).absoluteFilePath() == QFileInfo(slip).absoluteFilePath() ||
           platform::sameFile(pdfPath, slip);
}

bool PdfExport::outputAllowed(const QString& pdfPath, const QString& slip) {
    const QFileInfo pdf(pdfPath);
    // runCombined passes an empty slip to skip this test, because it compares each slip with the
    // output itself.
    if (!slip.isEmpty() && isInput(pdfPath, slip)) {
        reportError(
            slip, QStringLiteral("出力先が伝票ファイル自身になります。--output か --output-dir で別の出力先を"
                                 "指定してください"));
        return false;
    }
    if (pdf.isDir()) {
        reportError(pdfPath, QStringLiteral("出力先はフォルダーです"));
        return false;
    }
    // Checked again as the file takes its name; here, before the page is made.
    const cipher::PlaceResult allowed = cipher::OutputFile::checkTarget(pdfPath, options_.force);
    switch (allowed.status) {
    case cipher::PlaceResult::Status::Placed:
        return true;
    case cipher::PlaceResult::Status::Exists:
        reportError(pdfPath, cipher::kTargetExists);
        return false;
    case cipher::PlaceResult::Status::NotAFile:
        reportError(pdfPath, cipher::kTargetNotAFile);
        return false;
    case cipher::PlaceResult::Status::Failed:
        // Failed falls through to the generic message that carries the error text.
        break;
    }
    reportError(pdfPath, QStringLiteral("調べられません（") + allowed.error + QStringLiteral("）"));
    return false;
}

SlipPageMaker PdfExport::pageMaker() {
    StoredBackground background;
    // Only receipts load a background; for other kinds background stays empty, so no warning is
    // printed.
    if (options_.kind == documents::DocumentKind::Receipt)
        background = loadStoredBackground(settings_);
    if (!background.warning.isEmpty())
        report_(QStringLiteral("perido-pdf: 警告: ") + background.warning);
    SlipPageMaker maker(options_.kind, options_.answerYes, settings_, background.picture);
    maker.overrideRules(options_.rules);
    // The rules in effect are the command line's or else the stored ones; the note about a missing
    // registration number is printed once per run, not per slip.
    const slip::TaxRules rules = options_.rules.value_or(slip::storedTaxRules(settings_));
    if (rules == slip::TaxRules::Current && slip::storedRegistrationNumber(settings_).isEmpty() &&
        documents::carriesRegistrationNumber(options_.kind))
        report_(QStringLiteral(
            "perido-pdf: 注意: 登録番号が設定されていないため、書き出す書類は適格請求書になりません"
            "（発行者情報で登録番号を設定してください）。"));
    return maker;
}

int PdfExport::run() {
    return options_.combine ? runCombined() : runEach();
}

int PdfExport::runEach() {
    // mkpath also succeeds when the folder already exists; failing to create it stops the run
    // before any slip is read.
    if (!options_.outputDir.isEmpty() && !QDir().mkpath(options_.outputDir)) {
        reportError(options_.outputDir, QStringLiteral("出力先フォルダーを作成できません"));
        return kExitSomeFailed;
    }
    const SlipPageMaker maker = pageMaker();

    bool allWritten = true;
    // Keys are absolute paths. With --output and three slips, all three map to one path, so the
    // second and third are refused instead of overwriting the first; the key is taken before
    // outputAllowed, so even a refused path blocks later slips.
    QSet<QString> taken;
    for (const QString& slip : options_.slips) {
        const QString pdfPath =
            options_.output.isEmpty() ? pdfPathFor(slip, options_.outputDir) : options_.output;
        const QString key = QFileInfo(pdfPath).absoluteFilePath();
        if (taken.contains(key)) {
            reportError(slip, QStringLiteral("出力先 ") + pdfPath +
                                  QStringLiteral(" は先の伝票ファイルの出力と重なります"));
            allWritten = false;
            continue;
        }
        taken.insert(key);
        if (!outputAllowed(pdfPath, slip)) {
            allWritten = false;
            continue;
        }
        const SlipPageMaker::Result made = maker.make(slip, numberTaker(), customerDueDate());
        if (!made.page) {
            reportError(slip, made.error);
            allWritten = false;
            continue;
        }
        // The duplicate check needs made.record, which carries the number the page shows,
        // including one just taken, so it comes after the page is made.
        if (!numberAllowed(slip, made.record)) {
            allWritten = false;
            continue;
        }
        PdfFile file(pdfPath, pdfTitle(slip), options_.force);
        if (!file.addPage(*made.page) || !file.commit()) {
            reportError(pdfPath, QStringLiteral("書き込めません（") + file.error() + QStringLiteral("）"));
            allWritten = false;
            continue;
        }
        // kept is computed apart from the test so keepNumber always runs; inside the test, a
        // warning from said would skip it.
        const bool kept = keepNumber(slip, made);
        if (said(slip, made) || !kept)
            allWritten = false;
        // Recording still happens when the write-back failed or a warning was given, since the PDF
        // is out either way.
        recordIssue(made.record, file.bytes());
    }
    return allWritten && !recordFailed_ ? kExitAllWritten : kExitSomeFailed;
}

int PdfExport::runCombined() {
    // Every output check happens before any page is made, and a slip that is the output itself
    // ends the whole run, not just that slip.
    if (!outputAllowed(options_.output, QString()))
        return kExitSomeFailed;
    for (const QString& slip : options_.slips) {
        if (isInput(options_.output, slip)) {
            reportError(slip, QStringLiteral("出力先が伝票ファイル自身になります"));
            return kExitSomeFailed;
        }
    }
    const SlipPageMaker maker = pageMaker();

    bool allWritten = true;
    // The combined file's title is the kind's preview name only, with no slip name.
    PdfFile file(options_.output, documents::kindInfo(options_.kind).previewName, options_.force);
    int pages = 0;
    // Each slip issued with its page in the file.
    struct Issued {
        // Page number in the combined file, counting from 1.
        int page;
        QString slip;
        SlipPageMaker::Result made;
    };
    std::vector<Issued> issued;
    for (const QString& slip : options_.slips) {
        SlipPageMaker::Result made = maker.make(slip, numberTaker(), customerDueDate());
        if (!made.page) {
            reportError(slip, made.error);
            allWritten = false;
            continue;
        }
        if (!numberAllowed(slip, made.record)) {
            allWritten = false;
            continue;
        }
        // A page that cannot be added stops taking further slips; the pages already added still go
        // to commit.
        if (!file.addPage(*made.page))
            break;
        ++pages;
        // Without a recorder no number is taken and no due date looked up, so there is neither
        // write-back nor warning to do and issued can stay empty.
        if (recorder_)
            issued.push_back({pages, slip, std::move(made)});
    }
    // With no page added, commit is never called, so nothing is placed at the output path.
    if (pages == 0) {
        reportError(options_.output, QStringLiteral("書き出せる伝票がないため作成しませんでした"));
        return kExitSomeFailed;
    }
    if (!file.commit()) {
        reportError(options_.output,
                    QStringLiteral("書き込めません（") + file.error() + QStringLiteral("）"));
        return kExitSomeFailed;
    }
    // Each slip is a document of its own, its page in the file that was written: the
    // ledger keeps that file once, as it was sent, and where each document is in it.
    for (Issued& one : issued) {
        const bool kept = keepNumber(one.slip, one.made);
        if (said(one.slip, one.made) || !kept)
            allWritten = false;
        // The third page added gets firstPage 3 and pageCount 1, while every record carries the
        // bytes of the whole file.
        one.made.record.firstPage = one.page;
        one.made.record.pageCount = 1;
        recordIssue(std::move(one.made.record), file.bytes());
    }
    return allWritten && !recordFailed_ ? kExitAllWritten : kExitSomeFailed;
}

} // namespace pdf
