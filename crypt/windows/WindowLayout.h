#pragma once

#include "platform/Twips.h"

#include <QLabel>
#include <QString>

namespace cipher {

// A control's place in twips; width 0: as wide as its content.
struct Place {
    int left, top, width = 0, height = 0;
};

// Names a control of the cipher windows and puts it where the layout says.
template <typename Widget> Widget* place(Widget* widget, const char* name, const Place& at) {
    widget->setObjectName(QString::fromUtf8(name));
    if (at.width == 0) {
        widget->adjustSize();
        widget->move(platform::twipsToPixels(at.left), platform::twipsToPixels(at.top));
    } else {
        widget->setGeometry(platform::twipRect(at.left, at.top, at.width, at.height));
    }
    return widget;
}

inline QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace cipher
