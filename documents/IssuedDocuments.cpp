/*
 * Connects issued documents to the optional issue log and to PDF files. Both the printed path and
 * the save path render the page through PdfDocument::ofPage, under a title made of the preview
 * name and the slip's file name. Only a PDF that was actually produced reaches the log. A null log
 * means nothing is asked and nothing is kept.
 */
#include "documents/IssuedDocuments.h"

#include "documents/DocumentPage.h"
#include "documents/IssueLog.h"
#include "documents/PdfDocument.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "slip/SlipSession.h"

#include <QFileInfo>
#include <QSaveFile>

namespace documents {

namespace {

QString pdfTitle(DocumentKind kind, slip::SlipSession& session) {
    // Only the file name part of the slip's path is used: a preview name P and slip path
    // dir/sample.dat give "P - sample.dat".
    return kindInfo(kind).previewName + QStringLiteral(" - ") +
           QFileInfo(session.vars().currentFileName).fileName();
}

} // namespace

bool mayIssue(IssueLog* log, DocumentKind kind, slip::SlipSession& session, const DocumentPage& page) {
    // Without a log every document may go out.
    return !log || log->mayIssue(kind, session, page);
}

void tellPrinted(IssueLog* log, DocumentKind kind, slip::SlipSession& session, const DocumentPage& page) {
    if (!log)
        return;
    // When the PDF cannot be made the log is simply not told; the print has already gone to the
    // printer.
    if (const std::optional<QByteArray> pdf = PdfDocument::ofPage(page, pdfTitle(kind, session)))
        log->issued(kind, session, page, *pdf);
}

QString proposedPdfName(DocumentKind kind, const QString& slipFileName) {
    // completeBaseName drops only the last suffix: slip file "a.b.dat" with preview name P
    // proposes "a.b_P.pdf".
    return QFileInfo(slipFileName).completeBaseName() + QStringLiteral("_") + kindInfo(kind).previewName +
           QStringLiteral(".pdf");
}

std::optional<QString> savePdf(DocumentKind kind, slip::SlipSession& session, platform::FileDialogs& dialogs,
                               IssueLog* log, const DocumentPage& page) {
    platform::FileDialogRequest request;
    request.title = QStringLiteral("PDF保存");
    request.filter = QStringLiteral("PDF ファイル（*.pdf)|*.pdf");
    request.fileName = proposedPdfName(kind, session.vars().currentFileName);
    request.defaultExtension = QStringLiteral("pdf");
    request.flags = platform::AskBeforeReplacing | platform::HideReadOnlyBox | platform::RefuseReadOnly;
    request.reportCancel = true;
    const std::optional<QString> chosen = dialogs.saveFile(request);
    // A cancelled dialog and an empty chosen name both end quietly, with no file, no message and
    // no log entry.
    if (!chosen || chosen->isEmpty())
        return std::nullopt;

    const std::optional<QByteArray> pdf = PdfDocument::ofPage(page, pdfTitle(kind, session));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file as it was.
    QSaveFile file(*chosen);
    QString error;
    // Each step runs only if the previous one succeeded, and a short write counts as failure. The
    // message prefers commitWhole's error text and falls back to the file's own error string.
    if (!pdf || !file.open(QIODevice::WriteOnly) || file.write(*pdf) != pdf->size() ||
        !platform::commitWhole(file, &error)) {
        session.prompter().tell(QStringLiteral("PDF を保存できませんでした。\nファイル: ") + *chosen +
                                    QStringLiteral("\n理由: ") +
                                    (error.isEmpty() ? file.errorString() : error),
                                platform::MessageIcon::Error, QStringLiteral("PDF保存"));
        return std::nullopt;
    }
    // The log hears only of a PDF that is on disk.
    if (log)
        log->issued(kind, session, page, *pdf);
    return chosen;
}

} // namespace documents
