#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"

#include <QImage>

namespace slip {
class Slip;
struct DocumentRules;
struct IssuerInfo;
} // namespace slip
namespace platform {
class SettingsStore;
}

namespace documents {

// Builds a layout of the invoice, delivery note, quotation or free-form document
// from the slip as it is now, in the colour stored for the kind at this moment.
// Under the rules the settings hold.
DocumentPage buildItemisedPage(DocumentKind kind, Layout layout, const slip::Slip& slip,
                               const platform::SettingsStore& settings);
// Under the given rules: today's, with a registration number, add it and the per-rate
// summary to the layout.
DocumentPage buildItemisedPage(DocumentKind kind, Layout layout, const slip::Slip& slip,
                               const platform::SettingsStore& settings, const slip::DocumentRules& rules);

// The receipt's one page filled from the slip, over the given background picture;
// a null picture stands for the built-in uniform grey.
DocumentPage buildReceiptPage(const slip::Slip& slip, const QImage& background);
// The same page under the given rules: today's, with a registration number, add the
// issuer company and the number.
DocumentPage buildReceiptPage(const slip::Slip& slip, const QImage& background,
                              const slip::DocumentRules& rules, const slip::IssuerInfo& issuer);

// The deposit or payment slip's one page, with its own amounts over lines 1 to 5 and
// the colour stored for the kind at this moment.
DocumentPage buildVoucherPage(DocumentKind kind, const slip::Slip& slip,
                              const platform::SettingsStore& settings);

} // namespace documents
