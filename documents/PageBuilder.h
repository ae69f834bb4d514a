#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"

#include <QImage>

namespace slip {
class Slip;
}
namespace platform {
class SettingsStore;
}

namespace documents {

// Builds a layout of the invoice, delivery note, quotation or free-form document
// from the slip as it is now, in the colour stored for the kind at this moment.
DocumentPage buildItemisedPage(DocumentKind kind, Layout layout, const slip::Slip& slip,
                               const platform::SettingsStore& settings);

// The receipt's one page filled from the slip, over the given background picture;
// a null picture stands for the built-in uniform grey.
DocumentPage buildReceiptPage(const slip::Slip& slip, const QImage& background);

// The deposit or payment slip's one page, with its own amounts over lines 1 to 5 and
// the colour stored for the kind at this moment.
DocumentPage buildVoucherPage(DocumentKind kind, const slip::Slip& slip,
                              const platform::SettingsStore& settings);

} // namespace documents
