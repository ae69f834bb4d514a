#pragma once

#include <QSize>

#include "documents/DocumentKind.h"

namespace slip {
class Slip;
}

namespace documents {

// The deposit and payment slips: one page each, built by buildVoucherPage
// (PageBuilder.h). The payment slip's window is slightly larger.
QSize voucherWindowSize(DocumentKind kind);

// Whether any of lines 6 to 10 holds a name, quantity or unit price: the vouchers
// print and add up lines 1 to 5 only.
bool hasDataBeyondFifthLine(const slip::Slip& slip);

} // namespace documents
