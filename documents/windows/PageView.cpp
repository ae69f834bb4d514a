/*
 * Draws a DocumentPage on screen and turns its control items into live widgets placed by their
 * twip rectangles. The constructor builds every control once from the page's items. Callers then
 * reach them by name through control(), edit the page through page() and call refresh() to repaint
 * and renew the screen-reader description. Buttons from addButtonLeftOf and the announcement label
 * are children of the view but stay out of controls_, so control() never finds them and
 * printWithoutControls does not touch their visibility.
 */
#include "documents/windows/PageView.h"

#include "documents/PageDescription.h"
#include "documents/PageRenderer.h"
#include "platform/Twips.h"
#include "platform/windows/AnnouncingLabel.h"
#include "platform/windows/EnterPressesButton.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace documents {

namespace {

// Each control kind maps to one widget class, and the accessible name is set only when the item
// gives a spoken name.
QWidget* makeControl(const PageItem& item, QWidget* parent) {
    QWidget* widget = nullptr;
    switch (item.control) {
    case ControlKind::Button:
        widget = new QPushButton(item.text, parent);
        break;
    case ControlKind::TextBox:
        widget = new QLineEdit(item.text, parent);
        break;
    case ControlKind::OptionButton:
        widget = new QRadioButton(item.text, parent);
        break;
    }
    widget->setObjectName(item.name);
    if (!item.spokenName.isEmpty())
        widget->setAccessibleName(item.spokenName);
    widget->setGeometry(platform::twipRect(item.left, item.top, item.width, item.height));
    return widget;
}

} // namespace

PageView::PageView(DocumentPage page, QWidget* parent) : QWidget(parent), page_(std::move(page)) {
    // The widget takes the page's size, so at 15 twips a pixel a page 9000 twips wide gives 600
    // pixels.
    setFixedSize(platform::twipsToPixels(page_.width()), platform::twipsToPixels(page_.height()));
    // Mnemonics already claimed by earlier buttons, in page order.
    QList<QKeySequence> mnemonics;
    for (const PageItem& item : page_.items()) {
        if (item.kind != PageItemKind::Control)
            continue;
        QWidget* widget = makeControl(item, this);
        controls_.append(widget);
        // 色変更 (&C) and 閉じる(&Close) share Alt+C, which would then only move the
        // focus between them. The first button of the page keeps the key; a later one
        // keeps its caption but gives the key up (it still closes with Escape).
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // An empty sequence means the caption has no & letter, so the button claims nothing.
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            if (mnemonic.isEmpty())
                continue;
            if (mnemonics.contains(mnemonic))
                button->setShortcut(QKeySequence());
            else
                mnemonics.append(mnemonic);
        }
    }
    platform::EnterPressesButton::installOn(this);
    // The page is a picture to a screen reader: it hears the document's essentials.
    setAccessibleName(QStringLiteral("書類のページ"));
    setAccessibleDescription(describePage(page_));
}

void PageView::refresh() {
    // Both the description and the painting read page_, so edits made through page() need both
    // renewed.
    setAccessibleDescription(describePage(page_));
    update();
}

QPushButton* PageView::addButtonLeftOf(const QString& anchor, const QString& name, const QString& caption,
                                       int width) {
    const PageItem* beside = page_.find(anchor);
    if (!beside)
        return nullptr;
    constexpr int kGap = 240;
    constexpr int kMargin = 105;
    // Room is what lies between the left margin and a 240-twip gap before the anchor. An anchor at
    // 6000 with width 1575 gives room 5655, so the button keeps 1575 and starts at 4185. An anchor
    // at 1500 gives room 1155, and the button shrinks to start at the 105 margin.
    const int room = beside->left - kGap - kMargin;
    const int wide = std::min(width, room);
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setAutoDefault(false);
    button->setGeometry(platform::twipRect(beside->left - kGap - wide, beside->top, wide, beside->height));
    return button;
}

void PageView::announce(const QString& text) {
    constexpr int kShownMs = 8000;
    constexpr int kMargin = 105;
    // The label is made on the first call and reused after that. It spans the page between the
    // margins and is 300 twips tall.
    if (!announcement_) {
        announcement_ = new platform::AnnouncingLabel(this);
        announcement_->setObjectName(QStringLiteral("お知らせ"));
        announcement_->setAutoFillBackground(true);
        announcement_->setFrameStyle(QFrame::Panel | QFrame::Plain);
        announcement_->setGeometry(platform::twipRect(kMargin, kMargin, page_.width() - 2 * kMargin, 300));
    }
    // Raised over sibling widgets made after it, such as buttons added later.
    announcement_->raise();
    announcement_->announce(text);
    // The label is the timer's context, so the timer goes with the label. The text check keeps an
    // older timer from blanking a newer announcement that replaced it within the eight seconds.
    QTimer::singleShot(kShownMs, announcement_, [label = announcement_, text] {
        if (label->text() == text)
            label->showQuietly(QString());
    });
}

QWidget* PageView::control(const QString& name) const {
    // The first control whose object name matches, in page order.
    for (QWidget* widget : controls_)
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

void PageView::printWithoutControls(QPagedPaintDevice& printer) {
    for (QWidget* widget : controls_)
        widget->setVisible(false);
    PageRenderer::print(printer, page_);
    // Every control is shown again afterwards, whatever its visibility was before.
    for (QWidget* widget : controls_)
        widget->setVisible(true);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Scaling down lets the renderer draw in twips: at 15 twips a pixel, a 1500-twip line comes
    // out 100 pixels long.
    painter.scale(1.0 / platform::kTwipsPerPixel, 1.0 / platform::kTwipsPerPixel);
    PageRenderer::paint(painter, page_);
}

} // namespace documents
