#pragma once

namespace platform {
class Prompter;
}

namespace app {

// The checks before any window opens: no other instance, and a display of at
// least 1024 × 768 or 768 × 1024 pixels. False, after telling the user, when the
// program must end.
bool passStartupChecks(platform::Prompter& prompter, bool anotherInstanceRunning, int screenWidth,
                       int screenHeight);

} // namespace app
