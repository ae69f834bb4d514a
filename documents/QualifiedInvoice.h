#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"

#include <QString>

namespace platform {
class Prompter;
}
namespace slip {
class Slip;
struct DocumentRules;
struct IssuerInfo;
} // namespace slip

namespace documents {

// What today's rules add to a document so that a registered customer may deduct the
// tax: the issuer's registration number and, on the itemised documents, the total and
// tax per rate. The items of the layouts stay where they are; these go into the room
// the layouts leave. Nothing is added unless the rules are today's and a number is set.

// The registration number under the issuer block and the per-rate summary above the
// totals block (print) or below the remarks (screen).
void addQualifiedInvoiceItems(DocumentPage& page, Layout layout, const slip::Slip& slip,
                              const slip::DocumentRules& rules);

// The issuer company and the registration number above the receipt's signature rule.
void addQualifiedReceiptItems(DocumentPage& page, const slip::IssuerInfo& issuer,
                              const slip::DocumentRules& rules);

// "10%対象 3,150円(税抜)  消費税 158円  対象外 500円": the rate as typed, the total of the
// lines without the non-taxable mark (the subtotal, or the tax-inclusive total, less the
// marked lines), the tax as the calculation wrote it, and the marked lines' total when
// any has an amount. Empty when the calculation left no amounts.
QString perRateSummary(const slip::Slip& slip);

// The documents that can stand as qualified invoices: all but the vouchers.
bool carriesRegistrationNumber(DocumentKind kind);

// Under today's rules without a registration number the documents print as they always
// have; the first print command of the run says so, and never stops the print.
class UnqualifiedNotice {
public:
    void tellOnce(platform::Prompter& prompter, const slip::DocumentRules& rules);

private:
    bool told_ = false;
};

} // namespace documents
