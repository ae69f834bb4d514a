#pragma once

#include "documents/DocumentKind.h"

#include <QByteArray>

namespace slip {
class SlipSession;
}

namespace documents {

class DocumentPage;

// Keeps what was issued. Told of every document that went out, printed through the
// printer dialog or saved as PDF, with the page that went out and its PDF; whatever
// keeps it tells the user itself when it cannot, and never stops the document.
class IssueLog {
public:
    virtual ~IssueLog() = default;
    virtual void issued(DocumentKind kind, slip::SlipSession& session, const DocumentPage& page,
                        const QByteArray& pdf) = 0;
    // Asked before the document goes out (before the printer or save dialog): false when
    // the user would rather not issue it, as its number is already another document's.
    virtual bool mayIssue(DocumentKind, slip::SlipSession&, const DocumentPage&) { return true; }
};

} // namespace documents
