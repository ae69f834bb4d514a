#pragma once

#include "platform/Prompter.h"

namespace pdf {

// Stands in for the user where nobody can answer: a question is answered Yes when
// the command line said so, else No; the first question left unanswered and the
// first notice are kept, so the slip's failure can name them.
class AnsweringPrompter : public platform::Prompter {
public:
    explicit AnsweringPrompter(bool answerYes) : answerYes_(answerYes) {}

    platform::MessageAnswer ask(const QString& text, platform::MessageIcon icon,
                                platform::MessageButtons buttons, const QString& title = QString()) override;

    // Why the slip stopped, on one line; empty when nothing stopped it.
    const QString& reason() const { return reason_; }

private:
    bool answerYes_;
    QString reason_;
};

} // namespace pdf
