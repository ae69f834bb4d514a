#pragma once

#include <QProxyStyle>

namespace platform {

// The desktop style with a focus ring that can be seen: 2 px in a dark blue that stands
// out at better than 3:1 against the window, the button face and the grey border, and
// drawn as soon as a control has the focus, not only after a first Tab (a window's
// first focused button looked unfocused until then).
class FocusRingStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The ring's colour, #0b3d91.
    static QColor ringColour();
    // Puts the ring on every window of the program; once is enough.
    static void installOnApplication();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    FocusRingStyle();
};

} // namespace platform
