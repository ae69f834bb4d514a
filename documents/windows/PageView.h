#pragma once

#include "documents/DocumentPage.h"

#include <QWidget>

namespace documents {

// Shows a page at 15 twips a pixel; each screen-only control of the page becomes a
// real widget (push button, line edit or radio button) named as the page names it.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(DocumentPage page, QWidget* parent = nullptr);

    const DocumentPage& page() const { return page_; }
    // Changes to the page's items show at the next paint; call update() after them.
    DocumentPage& page() { return page_; }

    // The control the page names; nullptr when it has none.
    QWidget* control(const QString& name) const;
    template <typename T> T* control(const QString& name) const { return qobject_cast<T*>(control(name)); }
    // Hides or shows every control, as printing the page's own window needs.
    void setControlsVisible(bool visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DocumentPage page_;
    QList<QWidget*> controls_;
};

} // namespace documents
