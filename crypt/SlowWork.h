#pragma once

#include <functional>

namespace cipher {

// Runs work that takes a second or more (the key derivation of the authenticated
// format). The windows run it off their thread with a busy indication and a way to
// cancel; tests and the command-line tool run it where they are.
class SlowWork {
public:
    virtual ~SlowWork() = default;
    // True once work has run to its end; false when the user cancelled first. The
    // work may then still be running: it must own everything it touches.
    virtual bool run(std::function<void()> work) = 0;

    // Runs the work at once, on the caller's thread.
    static SlowWork& here();
};

} // namespace cipher
