#pragma once

#include "platform/FileDialogs.h"

#include <deque>

namespace testsupport {

// Plays the user at file dialogs: each expected dialog is checked (kind, title,
// filter, initial name, default extension, flags, cancel reporting) and answered
// as scripted; std::nullopt as the answer means the user cancelled.
class ScriptedFileDialogs : public platform::FileDialogs {
public:
    enum class Kind { Open, Save, Folder };
    struct Expected {
        Kind kind;
        platform::FileDialogRequest request;
        std::optional<QString> answer;
    };

    ~ScriptedFileDialogs() override;

    ScriptedFileDialogs& expect(Kind kind, const platform::FileDialogRequest& request,
                                std::optional<QString> answer);

    std::optional<QString> openFile(const platform::FileDialogRequest& request) override;
    std::optional<QString> saveFile(const platform::FileDialogRequest& request) override;
    // Scripted as Kind::Folder with the title in the request.
    std::optional<QString> chooseFolder(const QString& title) override;

    bool done() const { return expected_.empty(); }

private:
    std::optional<QString> answer(Kind kind, const platform::FileDialogRequest& request);
    std::deque<Expected> expected_;
};

} // namespace testsupport
