/*
 * Builds the product-information dialog: an icon, title and version labels, three address rows and
 * an OK button, all placed in twips through the layout helpers. Each address row pairs a caption
 * with a LinkLabel whose open action calls into links_. LinkLabel handles clicks, keys and its own
 * focus frame. The LinkAccessible factory, installed once per process, makes screen readers
 * present those labels as links with a press action. paintEvent adds the separator above OK.
 */
#include "app/windows/AboutWindow.h"

#include "app/HelpCommands.h"
#include "app/windows/DialogLayout.h"
#include "platform/Prompter.h"
#include "slip/AppVersion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <functional>

namespace app {

namespace {

// Shared by the link text and the drawn icon's ruled lines; the red marks the note and the icon's
// circle.
const QColor kLinkBlue(0, 0, 0xFF);
const QColor kNoteRed(0xFF, 0, 0);

// A label that opens an address when clicked, or from the keyboard: it takes the focus
// (Tab), shows it, and Enter or Space opens it. A screen reader meets it as a link.
class LinkLabel : public QLabel {
public:
    // The text is set here, not by QLabel's constructor: a screen reader that asks about
    // the label as its text is set must find a link already.
    LinkLabel(const QString& text, std::function<void()> open, QWidget* parent)
        : QLabel(parent), open_(std::move(open)) {
        setText(text);
        QFont font = this->font();
        font.setPointSize(9);
        font.setUnderline(true);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, kLinkBlue);
        setPalette(palette);
        setCursor(Qt::PointingHandCursor);
        // StrongFocus lets both Tab and a click give the label focus, which the key handler and
        // the focus frame rely on.
        setFocusPolicy(Qt::StrongFocus);
    }

    void open() { open_(); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Opens only when the button is released inside the label, so pressing and dragging off it
        // cancels the open.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            open_();
    }
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Auto-repeats are ignored, so holding Enter or Space opens the address once, not once per
        // repeat.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
            !event->isAutoRepeat()) {
            open_();
            return;
        }
        // Every other key keeps QLabel's handling, so Tab still moves the focus on.
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        // The label paints its text first; the focus frame is drawn over it afterwards, and only
        // while the label has focus.
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }

private:
    std::function<void()> open_;
};

// Gives a LinkLabel the Link role, its accessible name as the name, its shown address as the
// value, and a press action that opens it.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Value)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    // Press is added to the widget's own actions so assistive tools can trigger the link.
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
    void doAction(const QString& name) override {
        if (name == pressAction())
            static_cast<LinkLabel*>(widget())->open();
        else
            QAccessibleWidget::doAction(name);
    }
};

// Any other object gets nullptr, which leaves Qt to give it its usual interface.
QAccessibleInterface* linkFactory(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<LinkLabel*>(object))
        return new LinkAccessible(label);
    return nullptr;
}

// The application's icon, or a drawn slip when the desktop gave it none.
QPixmap applicationIcon(int size) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(size, size);
    // Fallback drawing, scaled to the size: at 36 pixels the sheet starts at (6.48, 2.16) and
    // measures 23.04×31.68. It gets five ruled lines at 1/7 to 5/7 of its height and a red circle
    // near its lower-right corner.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(size * 0.18, size * 0.06, size * 0.64, size * 0.88);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    painter.setPen(QPen(kLinkBlue, 1));
    for (int i = 1; i <= 5; ++i) {
        const qreal y = sheet.top() + sheet.height() * i / 7.0;
        painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
    }
    painter.setPen(QPen(kNoteRed, 2));
    painter.drawEllipse(QPointF(sheet.right() - size * 0.12, sheet.bottom() - size * 0.12), size * 0.08,
                        size * 0.08);
    return pixmap;
}

} // namespace

AboutWindow::AboutWindow(HelpCommands& help, QWidget* parent) : QDialog(parent), links_(help) {
    // The static initialiser runs once per process, so opening the window again does not install
    // the factory a second time.
    static const bool linksSpoken = [] {
        QAccessible::installFactory(linkFactory);
        return true;
    }();
    Q_UNUSED(linksSpoken);
    setObjectName(QStringLiteral("H_About"));
    setWindowTitle(QStringLiteral("製品情報"));
    layout::fixDialog(this, 5985, 6975);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setGeometry(platform::twipRect(240, 240, 540, 540));
    // The pixmap is made at the label's pixel width, so it fills the square label that twipRect
    // gave.
    icon->setPixmap(applicationIcon(icon->width()));

    layout::label(this, QStringLiteral("lblTitle"), platform::kProgramTitle, 1080, 240, 3975);
    layout::label(this, QStringLiteral("Label1"), QStringLiteral("For 32-Bit Windows Application"), 1680, 480,
                  2895);
    layout::label(this, QStringLiteral("lblVersion"),
                  aboutVersionText(slip::kVersionMajor, slip::kVersionMinor, slip::kVersionRevision), 1080,
                  960, 1695);
    layout::label(this, QStringLiteral("Label2"), QStringLiteral("( 2006-05-04 Release βVersion)"), 3000, 960,
                  2775);

    const LinkAddresses& addresses = links_.addresses();
    const QString webTip = QStringLiteral("クリックすると開発者Webサイトにアクセスします");
    const QString mailTip = QStringLiteral("クリックすると開発者宛の電子メール送信画面が表示されます");
    // One row per address. top advances from 1920 by 360 twips, so the rows sit at 1920, 2280 and
    // 2640. tip is a reference to webTip or mailTip, which outlive the loop.
    const struct {
        const char16_t* captionName;
        const char16_t* caption;
        int captionWidth;
        const char16_t* name;
        QString address;
        int width;
        const QString& tip;
        std::function<void()> open;
    } links[] = {
        {u"Label4", u"開発者webページ", 1455, u"URL", addresses.webPage, 1815, webTip,
         [this] { links_.公式webアクセス(); }},
        {u"Label5", u"開発者E-mail", 1095, u"Mail", addresses.mailAddress, 1815, mailTip,
         [this] { links_.電子メール送る(); }},
        {u"Label10", u"電子メール送信フォーム", 2055, u"Mail_Form", addresses.mailForm, 2655, mailTip,
         [this] { links_.openMailForm(); }},
    };
    int top = 1920;
    for (const auto& link : links) {
        layout::label(this, QString::fromUtf16(link.captionName), QString::fromUtf16(link.caption), 1080, top,
                      link.captionWidth);
        auto* label = new LinkLabel(link.address, link.open, this);
        label->setObjectName(QString::fromUtf16(link.name));
        label->setToolTip(link.tip);
        // Named by what it opens and the address it shows: "開発者E-mail perido@…".
        label->setAccessibleName(QStringLiteral("%1 %2").arg(QString::fromUtf16(link.caption), link.address));
        // An address longer than its box runs on to the right instead of being cut.
        QRect box = platform::twipRect(3120, top, link.width, layout::kLabelHeight);
        // The width never drops below the twip box and grows towards the text's preferred width,
        // but stops 4 pixels short of the dialog's right edge. For example, with the box at 208
        // px, 121 wide, a 399-wide dialog and a 250 hint: min(250, 187) = 187, max(121, 187) =
        // 187.
        box.setWidth(std::max(box.width(), std::min(label->sizeHint().width(), width() - box.left() - 4)));
        label->setGeometry(box);
        top += 360;
    }

    QLabel* note = layout::label(
        this, QStringLiteral("Label6"),
        QStringLiteral("※　メールをお送りになる際には、必ず上記バージョン番号を本文中に明記して下さい。"),
        1080, 3120, 4095, 375);
    QPalette palette = note->palette();
    palette.setColor(QPalette::WindowText, kNoteRed);
    note->setPalette(palette);

    QPushButton* ok =
        layout::button(this, QStringLiteral("OK"), QStringLiteral("OK(&O)"), 4320, 5880, 1455, 375);
    ok->setToolTip(QStringLiteral("このウインドウを閉じます"));
    // Default makes Enter press OK wherever the focus is, except on a link, whose own handler
    // takes Enter first.
    ok->setDefault(true);
    // Escape closes the window as its cancel button does.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Focus starts on OK, so the links are reached with Tab.
    ok->setFocus();
}

// Line1: a grey rule over a white one, the sunken separator above the OK button.
void AboutWindow::paintEvent(QPaintEvent* event) {
    // The dialog's background is painted first; the two rules are drawn over it, one pixel apart.
    QDialog::paintEvent(event);
    QPainter painter(this);
    const int left = platform::twipsToPixels(240);
    const int right = platform::twipsToPixels(5760);
    const int y = platform::twipsToPixels(5280);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(left, y, right, y);
    painter.setPen(Qt::white);
    painter.drawLine(left, y + 1, right, y + 1);
}

} // namespace app
