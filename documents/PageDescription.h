#pragma once

#include <QString>

namespace documents {

class DocumentPage;

// What a screen reader says of a page, which is a picture to it: the kind of
// document and its number, the recipient, the date, the total and the tax, the item
// lines and the per-rate summary, read from the page's items as they stand now (a
// window that changes its page changes this too).
QString describePage(const DocumentPage& page);

} // namespace documents
