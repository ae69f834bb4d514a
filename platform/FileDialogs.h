#pragma once

#include <QString>
#include <optional>

namespace platform {

// Option flags with the values the callers combine (4, 32772, 32774).
enum FileDialogFlag : unsigned {
    AskBeforeReplacing = 2,
    HideReadOnlyBox = 4,
    RefuseReadOnly = 32768,
};

struct FileDialogRequest {
    QString title;
    // Pairs of description and pattern list, all separated by "|"; patterns separated by ";".
    QString filter;
    QString fileName;         // initial name
    QString defaultExtension; // without the dot; empty for none
    unsigned flags = 0;
    bool reportCancel = false;
};

// Open and save dialogs. A cancelled dialog answers std::nullopt when the request
// reports cancelling; otherwise it answers the initial file name unchanged.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    // A folder to write into (made there when the user makes one); none when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title) = 0;

protected:
    static std::optional<QString> cancelled(const FileDialogRequest& request) {
        if (request.reportCancel)
            return std::nullopt;
        return request.fileName;
    }
};

} // namespace platform
