#include "platform/windows/FocusRingStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace platform {

namespace {

constexpr int kRingWidth = 2;

void drawRing(QPainter* painter, const QRect& around) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(FocusRingStyle::ringColour(), kRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen straddles the path: inset by half its width to stay inside the rectangle.
    painter->drawRect(QRectF(around).adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace

FocusRingStyle::FocusRingStyle() : QProxyStyle() {}

QColor FocusRingStyle::ringColour() {
    return QColor(0x0b, 0x3d, 0x91);
}

void FocusRingStyle::installOnApplication() {
    if (qobject_cast<FocusRingStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new FocusRingStyle);
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    // Every control's focus frame (buttons, check boxes, option buttons, a table's cell)
    // is this ring, drawn whether or not the keyboard has been used in the window yet.
    if (element == PE_FrameFocusRect) {
        drawRing(painter, option->rect);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// Push buttons get the ring around their face: the style's own focus mark on a button
// is a 1 px outline, and only after the keyboard has been used in the window.
void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus))
        drawRing(painter, option->rect);
}

} // namespace platform
