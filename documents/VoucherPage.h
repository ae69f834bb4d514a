#pragma once

#include <QSize>
#include <QStringList>

#include "documents/DocumentKind.h"

namespace slip {
class Slip;
}
namespace platform {
class Prompter;
}

namespace documents {

// The deposit and payment slips: one page each, built by buildVoucherPage
// (PageBuilder.h). The payment slip's window is slightly larger.
QSize voucherWindowSize(DocumentKind kind);

// Whether any of lines 6 to 10 holds a name, quantity or unit price: the vouchers
// print and add up lines 1 to 5 only.
bool hasDataBeyondFifthLine(const slip::Slip& slip);

class DocumentPage;

// The amount grid holds eight digits. The amounts of a built voucher page that need
// more columns ("1行目" … "5行目", "合計"); they are drawn whole, past the grid's left.
QStringList amountsWiderThanGrid(const DocumentPage& page);
// Says once, naming them, that those amounts run past the grid; nothing when all fit.
void tellAmountsWiderThanGrid(const DocumentPage& page, platform::Prompter& prompter);

} // namespace documents
