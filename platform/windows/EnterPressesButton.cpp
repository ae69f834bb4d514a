/*
 * Makes Enter press the focused push button through one event filter, set on a window's current
 * buttons or once on the application. It claims only unmodified Return or keypad Enter on an
 * enabled button; anything else passes on unchanged.
 */
#include "platform/windows/EnterPressesButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace platform {

void EnterPressesButton::installOn(QWidget* window) {
    auto* filter = new EnterPressesButton(window);
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->installEventFilter(filter);
}

void EnterPressesButton::installOnApplication() {
    // A filter already parented to the application marks it as installed, so repeated calls add
    // nothing.
    if (qApp->findChild<EnterPressesButton*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new EnterPressesButton(qApp));
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Keypad Enter carries the keypad flag, so that flag is masked off; Shift+Enter and the like
    // still pass through.
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    if (others != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button || !button->isEnabled())
        return false;
    // A held key presses once, not once per repeat: it could open one window after another.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

} // namespace platform
