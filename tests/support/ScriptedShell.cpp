/*
 * Answers shell opens from a queue of scripted expectations, checking target and working folder
 * and returning each scripted result in turn.
 */
#include "tests/support/ScriptedShell.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <utility>

namespace testsupport {

ScriptedShell::~ScriptedShell() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected shell open never made: " << e.target;
}

ScriptedShell& ScriptedShell::expect(const QString& target, const QString& workingFolder, int result) {
    expected_.push_back({target, workingFolder, result});
    return *this;
}

int ScriptedShell::open(const QString& target, const QString& workingFolder) {
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected shell open: " << target;
        return platform::shellresult::kNoAssociation;
    }
    const Expected e = expected_.front();
    expected_.pop_front();
    EXPECT_EQ(target, e.target);
    EXPECT_EQ(workingFolder, e.workingFolder) << "working folder for: " << target;
    return e.result;
}

int ScriptedShell::openWatched(const QString& target, const QString& workingFolder,
                               std::function<void(platform::Result<>)> ended) {
    const int result = open(target, workingFolder);
    // Only a result above 32 keeps the callback: a scripted 33 stores it, while a 32 leaves none,
    // so a later end() fails.
    if (result > 32)
        ended_ = std::move(ended);
    return result;
}

void ScriptedShell::end(platform::Result<> how) {
    ASSERT_TRUE(ended_) << "no watched application to end";
    // exchange empties ended_ before the call, so a second end() fails, while a watched open made
    // inside the callback keeps its new callback.
    std::exchange(ended_, {})(std::move(how));
}

} // namespace testsupport
