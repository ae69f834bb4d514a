#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"

#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace slip {
class Slip;
}
namespace platform {
class PrinterService;
class SettingsStore;
} // namespace platform

namespace documents {

// The Print button of every preview: the printer dialog "印刷", then the print on the
// printer as the dialog left it, as a job titled after the document (jobTitle). False
// when the user cancelled, which ends the command quietly. A print the printer refuses
// is not reported: the window stays open and the program goes on.
bool printAfterDialog(platform::PrinterService& printers, DocumentKind kind, const slip::Slip& slip,
                      const std::function<void(QPagedPaintDevice&)>& print);

// Print of an invoice, delivery note, quotation or free-form preview: after the
// dialog, the kind's print layout is built from the slip and the colour stored at
// this moment, printed on one sheet and discarded, so the next Print builds it anew.
// The page that went to the printer; none when the user cancelled.
std::optional<DocumentPage> printItemised(DocumentKind kind, const slip::Slip& slip,
                                          const platform::SettingsStore& settings,
                                          platform::PrinterService& printers);

} // namespace documents
