#pragma once

#include "documents/DocumentKind.h"
#include "documents/QualifiedInvoice.h"
#include "documents/windows/PreviewContext.h"

class QWidget;

namespace documents {

// Opens the document windows: the preview of a kind, or the document choice, each
// modal over the given parent. The main window's print commands run the pre-check
// first; the choice window's buttons do not repeat it.
class PreviewOpener {
public:
    explicit PreviewOpener(PreviewContext context) : context_(context) {}

    // What keeps the documents the previews issue.
    void setIssueLog(IssueLog* log) { context_.issues = log; }

    // Whether the kind has a preview window in this build.
    static bool available(DocumentKind kind);

    // Builds the kind's preview from the slip now and shows it until it is closed.
    void openPreview(DocumentKind kind, QWidget* parent);
    void openPrintSelect(QWidget* parent);

    // The main window's commands: the calculation and its check, then the window.
    void 印刷(QWidget* parent);
    void printMenu(DocumentKind kind, QWidget* parent);

private:
    void noticeUnqualified();

    PreviewContext context_;
    UnqualifiedNotice unqualified_;
};

} // namespace documents
