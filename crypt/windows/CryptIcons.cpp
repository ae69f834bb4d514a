/*
 * Paints the window pictures by hand into transparent 32 × 32 pixmaps with antialiasing. The file
 * is a page with a folded corner and grey text lines; the locked file adds a gold padlock, and the
 * key is drawn in gold.
 */
#include "crypt/windows/CryptIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace cipher {

namespace {

const QColor kOutline(64, 64, 64);
const QColor kGold(214, 166, 38);
const QColor kGoldEdge(128, 92, 8);

QPixmap blank() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawPadlock(QPainter& painter, const QRectF& body) {
    painter.setPen(QPen(kGoldEdge, 1.5));
    painter.setBrush(Qt::NoBrush);
    const qreal w = body.width();
    // Angles are in sixteenths of a degree, so 0 to 180 × 16 is the upper half of the ellipse: the
    // shackle above the body.
    painter.drawArc(QRectF(body.left() + w * 0.2, body.top() - w * 0.55, w * 0.6, w * 0.9), 0, 180 * 16);
    painter.setBrush(kGold);
    painter.drawRoundedRect(body, 1.5, 1.5);
    painter.setBrush(kGoldEdge);
    painter.drawEllipse(body.center(), 1.2, 1.2);
}

} // namespace

QPixmap CryptIcons::file(bool locked) {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    // Half-pixel coordinates put the 1-pixel outline on pixel centres, which keeps it sharp.
    page.moveTo(6.5, 2.5);
    page.lineTo(19.5, 2.5);
    page.lineTo(25.5, 8.5);
    page.lineTo(25.5, 29.5);
    page.lineTo(6.5, 29.5);
    page.closeSubpath();
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.drawPolyline(QPolygonF({QPointF(19.5, 2.5), QPointF(19.5, 8.5), QPointF(25.5, 8.5)}));
    painter.setPen(QPen(QColor(150, 150, 150), 1));
    // Lines are drawn at 12, 16, 20 and 24. On the locked file the lower two stop at 14.5, clear
    // of the padlock, which starts at x 17.
    for (int y = 12; y <= 24; y += 4)
        painter.drawLine(QPointF(9.5, y + 0.5), QPointF(locked && y >= 20 ? 14.5 : 22.5, y + 0.5));
    if (locked)
        drawPadlock(painter, QRectF(17, 20, 11, 9));
    return pixmap;
}

QPixmap CryptIcons::key() {
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kGoldEdge, 1.2));
    painter.setBrush(kGold);
    QPainterPath key;
    key.addEllipse(QPointF(9, 16), 7, 7);
    key.addRect(QRectF(15, 14.5, 15, 3));
    key.addRect(QRectF(23, 17.5, 2.5, 4));
    key.addRect(QRectF(27, 17.5, 2.5, 5));
    key.setFillRule(Qt::WindingFill);
    // The ring, shaft and two teeth are merged into one outline, so no inner edges are drawn.
    painter.drawPath(key.simplified());
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(7, 16), 2.2, 2.2);
    return pixmap;
}

} // namespace cipher
