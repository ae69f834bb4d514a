#pragma once

#include "documents/DocumentKind.h"

#include <QString>

namespace slip {
class Slip;
}

namespace documents {

// The title a printed document carries to the print system, so that the queue and a
// PDF printer's file name tell one job from another: the document's kind (the
// heading the user typed, on a free-form document), the recipient and the date, each
// left out when the slip has none, e.g. "請求書 株式会社一番 2026年5月4日".
QString jobTitle(DocumentKind kind, const slip::Slip& slip);

} // namespace documents
