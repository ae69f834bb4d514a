#pragma once

#include "platform/Prompter.h"

#include <QStringList>
#include <deque>

namespace testsupport {

// Plays the user at message boxes: each expected message is checked to the
// letter and answered as scripted. A message nobody expected, or an expected one
// never shown, fails the test.
class ScriptedPrompter : public platform::Prompter {
public:
    struct Expected {
        QString text;
        platform::MessageIcon icon;
        platform::MessageButtons buttons;
        QString title; // empty for the program's own title
        platform::MessageAnswer answer;
    };

    ~ScriptedPrompter() override;

    ScriptedPrompter& expect(const QString& text, platform::MessageIcon icon,
                             platform::MessageButtons buttons, platform::MessageAnswer answer,
                             const QString& title = QString());
    // An OK box.
    ScriptedPrompter& expectNotice(const QString& text, platform::MessageIcon icon,
                                   const QString& title = QString());

    platform::MessageAnswer ask(const QString& text, platform::MessageIcon icon,
                                platform::MessageButtons buttons, const QString& title = QString()) override;

    bool done() const { return expected_.empty(); }
    // Every text shown so far, in order.
    const QStringList& shown() const { return shown_; }

private:
    std::deque<Expected> expected_;
    QStringList shown_;
};

} // namespace testsupport
