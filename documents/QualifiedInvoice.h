#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"
#include "slip/TaxRules.h"

#include <QString>
#include <QStringList>

namespace platform {
class Prompter;
}
namespace slip {
class Slip;
struct IssuerInfo;
} // namespace slip

namespace documents {

// What today's rules add to a document so that a registered customer may deduct the
// tax: the issuer's registration number and, on the itemised documents, the total and
// tax per rate. The items of the layouts stay where they are; these go into the room
// the layouts leave. The number and the single-rate summary are added only under
// today's rules with a number set, and the number only under the company it belongs
// to; a slip with reduced-rate lines always gets its summary, which alone says what its
// tax is made of.

// The registration number under the issuer block and the per-rate summary above the
// totals block (print) or below the remarks (screen). Under today's rules the summary is
// laid out to stand whole at every amount: wrapped where there is room, made smaller
// where there is not, and on paper continued beside the totals and below the remarks;
// the tax row names the one rate that occurs, or none when there are several. On a qualified document the tax
// row of a tax-inclusive slip reads 内消費税額. issuer is the block the page prints.
void addQualifiedInvoiceItems(DocumentPage& page, Layout layout, const slip::Slip& slip,
                              const slip::DocumentRules& rules, const slip::IssuerInfo& issuer);

// The issuer company and the registration number above the receipt's signature rule,
// and the per-rate summary, saying that the amount includes tax, right of the stamp box.
void addQualifiedReceiptItems(DocumentPage& page, const slip::Slip& slip, const slip::IssuerInfo& issuer,
                              const slip::DocumentRules& rules);

// "10%対象 3,150円(税抜)  消費税 158円  対象外 500円": each rate that occurs (the rate as
// typed, the total of its lines, without or with tax as the slip is, and its tax as the
// calculation rounded it) and the non-taxable lines' total when any has an amount. A slip
// with reduced-rate lines takes two lines: the rates, the reduced one marked ※, then what
// the ※ means and the non-taxable total. Empty when the calculation left no amounts.
// Under today's rules each rate's tax is the exact one (see calc::computeTaxBreakdown).
QStringList perRateSummaryLines(const slip::Slip& slip, slip::TaxRounding rounding,
                                slip::TaxRules rules = slip::TaxRules::Current);
// The lines joined by line feeds.
QString perRateSummary(const slip::Slip& slip);
QString perRateSummary(const slip::Slip& slip, slip::TaxRounding rounding);

// The receipt's per-rate summary, headed by the sentence that says the amount includes
// tax: on a qualified receipt and on any slip with reduced-rate lines, as on the
// itemised documents; empty otherwise and without amounts.
QString receiptSummary(const slip::Slip& slip, const slip::DocumentRules& rules);
// Sets the receipt's summary item to it. Under today's rules its pieces are laid out and
// sized to stand whole in the item's box at every amount.
void fillReceiptSummary(PageItem& item, const slip::Slip& slip, const slip::DocumentRules& rules);
// The receipt's first summary line.
inline const QString kReceiptIncludesTax = QStringLiteral("上記金額は消費税等を含みます（税率別内訳）");

// The documents that print the issuer's registration number and the per-rate summary
// under today's rules: all but the vouchers, which carry no issuer block. The quotation
// carries them as well, so that the customer sees beforehand what the invoice will say,
// though it bills nothing and so is no qualified invoice (QualifiedDocumentCheck).
bool carriesRegistrationNumber(DocumentKind kind);

// Under today's rules without a registration number the documents print without the
// number and the summary, as under the program's own rules; the first print command of
// the run says so, and never stops the print: the document is the user's.
class UnqualifiedNotice {
public:
    void tellOnce(platform::Prompter& prompter, const slip::DocumentRules& rules);

private:
    bool told_ = false;
};

} // namespace documents
