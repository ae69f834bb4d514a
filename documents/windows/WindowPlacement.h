#pragma once

#include "platform/Twips.h"

#include <QWidget>

namespace documents {

// A fixed window: no resizing, no minimise or maximise box, only the close box.
inline constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint;

template <typename Widget>
Widget* placeTwips(Widget* widget, const QString& name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(platform::twipRect(left, top, width, height));
    return widget;
}

} // namespace documents
