#pragma once

namespace slip {
class SlipSession;
}
namespace platform {
class FileDialogs;
class PrinterService;
} // namespace platform

namespace documents {

// What a document window works with: the one slip with its settings, message boxes
// and window variables, the printer of the run, and the file dialogs.
struct PreviewContext {
    slip::SlipSession& session;
    platform::PrinterService& printers;
    platform::FileDialogs& fileDialogs;
};

} // namespace documents
