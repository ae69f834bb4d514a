#pragma once

#include "documents/DocumentPage.h"

#include <QImage>
#include <QString>

namespace slip {
class Slip;
struct DocumentRules;
} // namespace slip

namespace documents {

// The receipt is one page: the receipt area above y 7920 and, below it, the control
// panel that stays on screen. buildReceiptPage (PageBuilder.h) lays it out.
inline constexpr int kReceiptWidth = 11520;
inline constexpr int kReceiptHeight = 9630;

// The built-in background: a uniform light grey.
QImage defaultReceiptBackground();

// The tax line under the amount, the same whenever it is written: at opening and
// each time 印字する is chosen again.
QString receiptTaxLine(const slip::Slip& slip);
// Under today's rules the line names the rate or rates the slip's lines are taxed at.
QString receiptTaxLine(const slip::Slip& slip, const slip::DocumentRules& rules);

// What the receipt's proviso says was sold, from the names of the lines with an amount,
// each once, a reduced-rate one marked ※: "但し、食パン※、器材レンタル代として" (no second
// 代 after a name that ends in one). Empty
// when no line with an amount has a name.
QString proposedProviso(const slip::Slip& slip);
// Whether a proviso says nothing: empty, or "但し" and a comma alone.
bool provisoIsEmpty(const QString& proviso);

// Edits of the open page; the window repaints after them.
// 印字する (on) or 印字しない (off). Without the tax line (and the per-rate summary) the
// receipt shows no tax, so the stamp duty is judged on the whole amount it shows;
// 印字する brings back the tax and the calculation's duty.
void setReceiptTaxLine(DocumentPage& page, const slip::Slip& slip, bool printed,
                       const slip::DocumentRules& rules);
// The duty of a receipt that shows its amount without its tax; the calculation's duty
// when the amount is no number.
QString stampDutyWithoutTaxLine(const slip::Slip& slip, const slip::DocumentRules& rules);
// 反映: the proviso line and the slip's 但し take the box's text; the slip is marked changed.
void applyProviso(DocumentPage& page, slip::Slip& slip, const QString& boxText);
// Shows a picture over the receipt area; a null picture changes nothing.
void setReceiptBackground(DocumentPage& page, const QImage& picture);

} // namespace documents
