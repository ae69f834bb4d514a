#pragma once

#include "documents/DocumentPage.h"

#include <QPushButton>
#include <QWidget>

class QPagedPaintDevice;

namespace platform {
class AnnouncingLabel;
}

namespace documents {

// Shows a page at 15 twips a pixel; each screen-only control of the page becomes a
// real widget (push button, line edit or radio button) named as the page names it.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(DocumentPage page, QWidget* parent = nullptr);

    const DocumentPage& page() const { return page_; }
    // Changes to the page's items show after refresh().
    DocumentPage& page() { return page_; }
    // Repaints the page and tells a screen reader what it now shows.
    void refresh();

    // The control the page names; nullptr when it has none.
    QWidget* control(const QString& name) const;
    template <typename T> T* control(const QString& name) const { return qobject_cast<T*>(control(name)); }
    // A button of the window's own, not of the page (so it never prints), in the row of
    // the named button and left of it, at most width twips wide where there is room.
    QPushButton* addButtonLeftOf(const QString& anchor, const QString& name, const QString& caption,
                                 int width);
    // Says what a command of the window did (the file a PDF went to) in a line over the
    // page's top for a few seconds, spoken once by a screen reader wherever the focus is.
    void announce(const QString& text);
    // Prints the page of the window itself: its controls hidden while it prints.
    void printWithoutControls(QPagedPaintDevice& printer);
    // The named button runs command on receiver when clicked and never takes Enter as
    // the default button (Enter presses it when it has the focus); a page without the
    // button is left as it is.
    template <typename Receiver, typename Command>
    void onClick(const QString& name, Receiver* receiver, Command command) {
        if (auto* button = control<QPushButton>(name)) {
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, receiver, [receiver, command] { (receiver->*command)(); });
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DocumentPage page_;
    QList<QWidget*> controls_;
    platform::AnnouncingLabel* announcement_ = nullptr;
};

} // namespace documents
