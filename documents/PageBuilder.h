#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"

namespace app {
class Slip;
}
namespace platform {
class SettingsStore;
}

namespace documents {

// Builds a layout of the invoice, delivery note, quotation or free-form document
// from the slip as it is now, in the colour stored for the kind at this moment.
DocumentPage buildItemisedPage(DocumentKind kind, Layout layout, const app::Slip& slip,
                               const platform::SettingsStore& settings);

} // namespace documents
