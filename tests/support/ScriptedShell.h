#pragma once

#include "platform/Shell.h"

#include <deque>
#include <functional>

namespace testsupport {

// Plays the desktop at the shell's "open": each expected call is checked (target
// and working folder) and answered with the scripted result. A call nobody
// expected, or an expected one never made, fails the test.
class ScriptedShell : public platform::Shell {
public:
    struct Expected {
        QString target;
        QString workingFolder;
        int result;
    };

    ~ScriptedShell() override;

    ScriptedShell& expect(const QString& target, const QString& workingFolder, int result);
    int open(const QString& target, const QString& workingFolder = QString()) override;
    // As open; the application stays "running" until end() plays how it ended.
    int openWatched(const QString& target, const QString& workingFolder,
                    std::function<void(platform::Result<>)> ended) override;
    // Ends the application the last watched open started.
    void end(platform::Result<> how);

    bool done() const { return expected_.empty(); }

private:
    std::deque<Expected> expected_;
    std::function<void(platform::Result<>)> ended_;
};

} // namespace testsupport
