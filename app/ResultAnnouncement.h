#pragma once

#include <QString>

namespace slip {
class Slip;
struct WindowVariables;
} // namespace slip

namespace app {

// What the main window says after a calculation the user asked for: the total and the
// tax as the slip now shows them, or that the calculation was stopped.
QString resultAnnouncement(const slip::Slip& slip, const slip::WindowVariables& vars);

} // namespace app
