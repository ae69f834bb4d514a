/*
 * Centres a window by moving its rectangle's centre onto the screen's available centre; without
 * any screen, it stays where it is.
 */
#include "platform/windows/WindowLayout.h"

#include <QScreen>
#include <QWidget>

namespace platform {

void centreOnScreen(QWidget& window, const QScreen* screen) {
    if (!screen)
        screen = window.screen();
    if (screen)
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace platform
