#pragma once

class QScreen;
class QWidget;

namespace platform {

// Centres a window of fixed size on a screen's available area: the given screen, or
// the one the window is on.
void centreOnScreen(QWidget& window, const QScreen* screen = nullptr);

} // namespace platform
