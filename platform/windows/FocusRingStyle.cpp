#include "platform/windows/FocusRingStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <memory>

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

// A standard picture of the style below, read the first time it is drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(const QStyle* style, QStyle::StandardPixmap which)
        : loaded_(std::make_shared<Loaded>(Loaded{style, which, {}, false})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Known to be there without reading it: the style draws these pictures itself.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct Loaded {
        QPointer<const QStyle> style;
        QStyle::StandardPixmap which;
        QIcon icon;
        bool done;
    };
    // Shared by the copies QIcon makes, so the picture is read once.
    const QIcon& icon() {
        if (!loaded_->done) {
            // The application's style again should the one below have gone since.
            const QStyle* style = loaded_->style ? loaded_->style.data() : QApplication::style();
            loaded_->icon = style->standardIcon(loaded_->which);
            loaded_->done = true;
        }
        return loaded_->icon;
    }
    std::shared_ptr<Loaded> loaded_;
};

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

QIcon FocusRingStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                   const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

} // namespace platform
