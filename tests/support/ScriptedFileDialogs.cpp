/*
 * Answers file dialogs from a queue of scripted ones, in order. expect appends an entry. Each
 * dialog call pops the front entry and compares every request field. The destructor reports each
 * entry left unused.
 */
#include "tests/support/ScriptedFileDialogs.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedFileDialogs::~ScriptedFileDialogs() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected file dialog never shown: " << e.request.title;
}

ScriptedFileDialogs& ScriptedFileDialogs::expect(Kind kind, const platform::FileDialogRequest& request,
                                                 std::optional<QString> answer) {
    expected_.push_back({kind, request, std::move(answer)});
    return *this;
}

// An unscripted dialog fails the test but is answered as a cancel, so the code under test can
// carry on.
std::optional<QString> ScriptedFileDialogs::answer(Kind kind, const platform::FileDialogRequest& request) {
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.title;
        return cancelled(request);
    }
    // Copied before pop_front, because a reference to the front would dangle.
    const Expected e = expected_.front();
    expected_.pop_front();
    EXPECT_EQ(kind, e.kind) << "dialog kind of: " << request.title;
    EXPECT_EQ(request.title, e.request.title);
    EXPECT_EQ(request.filter, e.request.filter);
    EXPECT_EQ(request.fileName, e.request.fileName);
    EXPECT_EQ(request.defaultExtension, e.request.defaultExtension);
    EXPECT_EQ(request.flags, e.request.flags);
    EXPECT_EQ(request.reportCancel, e.request.reportCancel);
    // A scripted cancel takes the same cancelled path as an unexpected dialog.
    if (!e.answer)
        return cancelled(request);
    return e.answer;
}

std::optional<QString> ScriptedFileDialogs::openFile(const platform::FileDialogRequest& request) {
    return answer(Kind::Open, request);
}

std::optional<QString> ScriptedFileDialogs::saveFile(const platform::FileDialogRequest& request) {
    return answer(Kind::Save, request);
}

std::optional<QString> ScriptedFileDialogs::chooseFolder(const QString& title) {
    platform::FileDialogRequest request;
    request.title = title;
    // So a Folder expectation must have reportCancel set and every other field left at its
    // default, or the comparisons fail.
    request.reportCancel = true;
    return answer(Kind::Folder, request);
}

} // namespace testsupport
