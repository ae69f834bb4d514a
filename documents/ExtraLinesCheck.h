#pragma once

#include "documents/DocumentKind.h"

namespace slip {
class Slip;
}
namespace platform {
class Prompter;
}

namespace documents {

// The deposit and payment slips' check each time their window becomes active:
// lines 6 to 10 are neither printed nor added up, so the user is asked whether to go on.
class ExtraLinesCheck {
public:
    // kind is the deposit or the payment slip; the question names it.
    ExtraLinesCheck(DocumentKind kind, const slip::Slip& slip, platform::Prompter& prompter);

    // False when the user answered No and the window is to close. While the
    // question is up (it deactivates and reactivates the window) a further run
    // asks nothing.
    bool run();

private:
    DocumentKind kind_;
    const slip::Slip& slip_;
    platform::Prompter& prompter_;
    bool asking_ = false;
};

} // namespace documents
