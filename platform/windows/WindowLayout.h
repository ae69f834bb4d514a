#pragma once

#include "platform/Twips.h"

#include <QLabel>
#include <QString>

class QScreen;

namespace platform {

// A fixed window: no resizing, no minimise or maximise box, only the close box.
inline constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint;

// A control's place in twips; width 0: as wide and high as its content.
struct Place {
    int left, top, width = 0, height = 0;
};

// Names a control and puts it where the layout says.
template <typename Widget> Widget* place(Widget* widget, const QString& name, const Place& at) {
    widget->setObjectName(name);
    if (at.width == 0) {
        widget->adjustSize();
        widget->move(twipsToPixels(at.left), twipsToPixels(at.top));
    } else {
        widget->setGeometry(twipRect(at.left, at.top, at.width, at.height));
    }
    return widget;
}

// A label whose text wraps within its box from the top left.
inline QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

inline void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Centres a window of fixed size on a screen's available area: the given screen, or
// the one the window is on.
void centreOnScreen(QWidget& window, const QScreen* screen = nullptr);

} // namespace platform
