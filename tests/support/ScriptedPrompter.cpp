/*
 * Answers message boxes from a queue of scripted expectations: ask logs each text, takes the
 * oldest expectation, checks text, icon, buttons and title against it and returns its answer.
 */
#include "tests/support/ScriptedPrompter.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace testsupport {

using platform::MessageAnswer;
using platform::MessageButtons;

ScriptedPrompter::~ScriptedPrompter() {
    // Leftovers surface only when the prompter is destroyed, one failure each.
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected message never shown: " << e.text;
}

ScriptedPrompter& ScriptedPrompter::expect(const QString& text, platform::MessageIcon icon,
                                           MessageButtons buttons, MessageAnswer answer,
                                           const QString& title) {
    expected_.push_back({text, icon, buttons, title, answer});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::expectNotice(const QString& text, platform::MessageIcon icon,
                                                 const QString& title) {
    return expect(text, icon, MessageButtons::Ok, MessageAnswer::Ok, title);
}

MessageAnswer ScriptedPrompter::ask(const QString& text, platform::MessageIcon icon, MessageButtons buttons,
                                    const QString& title) {
    shown_ << text;
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected message: " << text;
        // An Ok-only box gets Ok and any other box gets Cancel, so the code under test can go on
        // after the failure.
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    }
    // Copied rather than referenced, because pop_front destroys the front element.
    const Expected e = expected_.front();
    expected_.pop_front();
    EXPECT_EQ(text, e.text);
    EXPECT_EQ(icon, e.icon) << "icon of: " << text;
    EXPECT_EQ(buttons, e.buttons) << "buttons of: " << text;
    // Both titles pass through resolvedTitle, so they are compared after the same resolution.
    EXPECT_EQ(resolvedTitle(title), resolvedTitle(e.title)) << "title of: " << text;
    return e.answer;
}

} // namespace testsupport
