#pragma once

#include "pdf/ExportOptions.h"
#include "pdf/SlipPageMaker.h"

#include "ledger/IssueRecorder.h"

#include <functional>
#include <optional>

namespace platform {
class SettingsStore;
}
namespace ledger {
class LedgerStore;
}

namespace pdf {

// Exit statuses of perido-pdf.
inline constexpr int kExitAllWritten = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs the export the options ask for: each slip through the print pre-check and
// its page builder to a PDF. A slip that fails is reported and skipped; the others
// are still written.
class PdfExport {
public:
    // report takes each error or warning as one line for standard error. Each PDF
    // written is recorded in the ledger given (with options.record); none records nothing.
    PdfExport(const ExportOptions& options, platform::SettingsStore& settings,
              std::function<void(const QString&)> report, ledger::LedgerStore* ledger = nullptr);

    // kExitAllWritten when every PDF was written (and recorded), else kExitSomeFailed.
    int run();

private:
    struct Job {
        QString slip;
        QString pdf;
    };

    // The receipt's background is loaded once for the run.
    SlipPageMaker pageMaker();
    int runEach();
    int runCombined();
    // The PDF may be written there: not taken by another slip, the slip itself, or
    // (without --force) an existing file.
    bool outputAllowed(const QString& pdfPath, const QString& slip);
    static bool isInput(const QString& pdfPath, const QString& slip);
    void reportError(const QString& subject, const QString& reason);
    QString pdfTitle(const QString& slip) const;
    // Keeps the issued PDF in the ledger. The PDF stays written whatever happens; the
    // first failure is said once and ends recording for the run.
    void recordIssue(ledger::IssueRecord record, const QByteArray& pdf);
    // The slip's number is not another document's in the ledger, or --yes says to go on;
    // a slip stopped by it is reported.
    bool numberAllowed(const QString& slip, const ledger::IssueRecord& record);
    // Takes the next 伝票番号 from the ledger the run records to; none without recording
    // or with --no-number.
    SlipPageMaker::NumberTaker numberTaker();
    // An invoice's due date from the terms of the customer kept under its counterparty's
    // name, in the ledger the run records to; none for drafts.
    SlipPageMaker::CustomerDueDate customerDueDate();
    // What making the page had to say though it was made; false when there was something.
    bool said(const QString& slip, const SlipPageMaker::Result& made);
    // The number taken for the slip goes into its file as Save writes it; false, said,
    // when it could not be written.
    bool keepNumber(const QString& slip, const SlipPageMaker::Result& made);

    const ExportOptions& options_;
    platform::SettingsStore& settings_;
    std::function<void(const QString&)> report_;
    std::optional<ledger::IssueRecorder> recorder_;
    bool recordFailed_ = false;
};

} // namespace pdf
