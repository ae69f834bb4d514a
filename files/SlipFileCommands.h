#pragma once

#include <QString>

namespace slip {
class SlipSession;
}
namespace platform {
class FileDialogs;
}

namespace files {

// Save and Open of the main window: keep the slip, its changed mark, the title and
// the current file name in step with what is on disk.
class SlipFileCommands {
public:
    SlipFileCommands(slip::SlipSession& session, platform::FileDialogs& dialogs);

    // Makes the session's Save and Open run these commands.
    void install();

    // Outcome in the session's saveResult: "ok" only when the file was written.
    void 保存処理();
    // Opens the file named on the command line when there is one, else asks the user.
    void 開く();
    // A file handed over by a later start of the program (a double-click in the file
    // manager): opened as Open opens a chosen file, after the question about a changed
    // slip. Key files and encrypted files are refused as at start-up, but the program
    // goes on.
    void openHandedFile(const QString& path);

    static QString invalidFileMessage();

private:
    // The question of Open about a changed slip; false when the command stops here.
    bool mayReplaceSlip();
    // Open's steps from the existence check on.
    void openPath(const QString& path, bool fromCommandLine);

    slip::SlipSession& session_;
    platform::FileDialogs& dialogs_;
};

} // namespace files
