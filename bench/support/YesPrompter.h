#pragma once

#include "platform/Prompter.h"

namespace benchsupport {

// Benchmarked slips ask nothing; should a question come, the answer is Yes.
class YesPrompter : public platform::Prompter {
public:
    platform::MessageAnswer ask(const QString&, platform::MessageIcon, platform::MessageButtons,
                                const QString&) override {
        return platform::MessageAnswer::Yes;
    }
};

} // namespace benchsupport
