#pragma once

#include <optional>

#include "documents/DocumentKind.h"

namespace platform {
class FileDialogs;
}
namespace slip {
class SlipSession;
}

namespace documents {

class DocumentPage;
class IssueLog;

// Whether the document may go out: the log's question, when there is a log.
bool mayIssue(IssueLog* log, DocumentKind kind, slip::SlipSession& session, const DocumentPage& page);

// A document went out through the printer dialog: the log gets the PDF of the same
// page from the same renderer. Without a log nothing is kept.
void tellPrinted(IssueLog* log, DocumentKind kind, slip::SlipSession& session, const DocumentPage& page);

// PDF保存 of a preview: the save dialog, then the page as a PDF, written whole or not
// at all; a PDF written is an issued document and goes to the log. The file written,
// or none when the user cancelled or the file could not be written (which is said).
std::optional<QString> savePdf(DocumentKind kind, slip::SlipSession& session, platform::FileDialogs& dialogs,
                               IssueLog* log, const DocumentPage& page);

// The name the save dialog proposes: the slip file's name and the document's.
QString proposedPdfName(DocumentKind kind, const QString& slipFileName);

} // namespace documents
