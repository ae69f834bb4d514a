#pragma once

namespace slip {
class SlipSession;
}
namespace platform {
class FileDialogs;
class PrinterService;
} // namespace platform

namespace documents {

class IssueLog;

// What a document window works with: the one slip with its settings, message boxes
// and window variables, the printer of the run, the file dialogs, and what keeps the
// documents issued (none keeps nothing).
struct PreviewContext {
    slip::SlipSession& session;
    platform::PrinterService& printers;
    platform::FileDialogs& fileDialogs;
    IssueLog* issues = nullptr;
};

} // namespace documents
