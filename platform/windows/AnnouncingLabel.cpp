#include "platform/windows/AnnouncingLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {

namespace {

// Read as its text, in the role a screen reader speaks when it appears.
class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name)
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        if (t == QAccessible::Description)
            return label->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* announcementFactory(const QString&, QObject* object) {
    if (auto* label = qobject_cast<AnnouncingLabel*>(object))
        return new AnnouncementAccessible(label);
    return nullptr;
}

} // namespace

AnnouncingLabel::AnnouncingLabel(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(announcementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setTextFormat(Qt::PlainText);
}

void AnnouncingLabel::showQuietly(const QString& text) {
    setText(text);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    setVisible(!text.isEmpty());
}

// Hidden and shown again, so that the same text said twice is heard twice: showing
// the label is the event (Qt sends it as the widget appears).
void AnnouncingLabel::announce(const QString& text) {
    hide();
    setText(text);
    if (!text.isEmpty())
        show();
}

} // namespace platform
