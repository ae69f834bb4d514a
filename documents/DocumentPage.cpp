/*
 * Builds a page's item list: each add method fills one PageItem of its kind and appends it through
 * add. add returns a reference to the stored item, so callers can go on to set font, alignment or
 * colour. That reference lives in a vector and can be invalidated by the next append, so a caller
 * must finish with one item before adding another. Lookup by name walks the items in drawing
 * order, and item() throws when the name is absent.
 */
#include "documents/DocumentPage.h"

#include <stdexcept>

namespace documents {

// Returns the element just pushed; the reference is valid only until a later push reallocates the
// vector.
PageItem& DocumentPage::add(PageItem item) {
    items_.push_back(std::move(item));
    return items_.back();
}

PageItem& DocumentPage::addText(const QString& name, int left, int top, int width, int height,
                                const QString& text) {
    PageItem item;
    item.kind = PageItemKind::Text;
    item.name = name;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    item.text = text;
    return add(std::move(item));
}

PageItem& DocumentPage::addCaption(const QString& name, int left, int top, int width, int height,
                                   const QString& text) {
    // addText's reference is used before anything else is appended, so setting caption on it
    // reaches the stored item.
    PageItem& item = addText(name, left, top, width, height, text);
    item.caption = true;
    return item;
}

PageItem& DocumentPage::addAutoWidth(const QString& name, int right, int top, int height,
                                     const QString& text) {
    // The right edge goes into the left field with width zero; autoWidth is what tells later
    // readers that left is a right edge.
    PageItem& item = addText(name, right, top, 0, height, text);
    item.autoWidth = true;
    return item;
}

PageItem& DocumentPage::addLine(int x1, int y1, int x2, int y2, int lineWidth, const QColor& color) {
    PageItem item;
    item.kind = PageItemKind::Line;
    item.x1 = x1;
    item.y1 = y1;
    item.x2 = x2;
    item.y2 = y2;
    item.lineWidth = lineWidth;
    item.color = color;
    return add(std::move(item));
}

// Draws top, bottom, left and right edges as four unnamed lines. Nothing is returned, because no
// single item stands for the rectangle, and find never reaches these lines.
void DocumentPage::addRectangle(int x1, int y1, int x2, int y2, int lineWidth, const QColor& color) {
    addLine(x1, y1, x2, y1, lineWidth, color);
    addLine(x1, y2, x2, y2, lineWidth, color);
    addLine(x1, y1, x1, y2, lineWidth, color);
    addLine(x2, y1, x2, y2, lineWidth, color);
}

PageItem& DocumentPage::addCircle(int left, int top, int width, int height) {
    PageItem item;
    item.kind = PageItemKind::Circle;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    return add(std::move(item));
}

PageItem& DocumentPage::addPicture(const QString& name, int left, int top, int width, int height,
                                   const QImage& picture) {
    PageItem item;
    item.kind = PageItemKind::Picture;
    item.name = name;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    item.picture = picture;
    return add(std::move(item));
}

PageItem& DocumentPage::addControl(ControlKind control, const QString& name, int left, int top, int width,
                                   int height, const QString& caption) {
    PageItem item;
    item.kind = PageItemKind::Control;
    item.control = control;
    item.name = name;
    item.left = left;
    item.top = top;
    item.width = width;
    item.height = height;
    item.text = caption;
    return add(std::move(item));
}

// Unnamed items such as lines are skipped, so an empty name never matches. With duplicate names
// the one added first wins.
PageItem* DocumentPage::find(const QString& name) {
    for (PageItem& item : items_)
        if (!item.name.isEmpty() && item.name == name)
            return &item;
    return nullptr;
}

const PageItem* DocumentPage::find(const QString& name) const {
    // The non-const search only reads the items, so casting away const here changes nothing on the
    // page.
    return const_cast<DocumentPage*>(this)->find(name);
}

// For names the layout must contain; a missing one is treated as a programming error and reported
// as std::logic_error with the name in its message.
PageItem& DocumentPage::item(const QString& name) {
    if (PageItem* found = find(name))
        return *found;
    throw std::logic_error("no page item named " + name.toStdString());
}

} // namespace documents
