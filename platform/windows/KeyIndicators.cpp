#include "platform/windows/KeyIndicators.h"

#include <QGuiApplication>

// X11 defines macros that clash with Qt's names: include it last, here only.
#include <X11/XKBlib.h>

namespace platform {

bool keyIndicatorOn(KeyIndicator indicator) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return false;
    static const char* const names[] = {"Caps Lock", "Num Lock", "Scroll Lock", "Kana"};
    Display* display = x11->display();
    const Atom atom = XInternAtom(display, names[static_cast<int>(indicator)], True);
    if (atom == None)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}

} // namespace platform
