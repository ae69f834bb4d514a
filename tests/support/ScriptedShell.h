#pragma once

#include "platform/Shell.h"

#include <deque>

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

    bool done() const { return expected_.empty(); }

private:
    std::deque<Expected> expected_;
};

} // namespace testsupport
