#pragma once

#include "documents/DocumentKind.h"
#include "documents/PageItem.h"

#include <vector>

namespace documents {

// The items that say what a page is about, by name; empty where the page has none
// (the deposit and payment slips show no tax). Read by describePage.
struct PageEssentials {
    DocumentKind kind = DocumentKind::Invoice;
    QString title;
    QString recipientCaption; // where the page words the recipient otherwise ("入金先")
    QString recipient;
    QString honorific;
    QString date;
    QString total;
    QString tax;
    QString slipNumber;
    // The item lines' items, each name followed by the line's number ("商品名1" …);
    // empty on a page without item lines.
    QString lineName;
    QString lineQuantity;
    QString linePrice;
    QString lineAmount;
};

// One page of a document: a fixed size in twips and its items in drawing order.
class DocumentPage {
public:
    DocumentPage(int width, int height) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<PageItem>& items() const { return items_; }
    const PageEssentials& essentials() const { return essentials_; }
    void setEssentials(PageEssentials essentials) { essentials_ = std::move(essentials); }

    // A text item in the default font, left-aligned, black on white.
    PageItem& addText(const QString& name, int left, int top, int width, int height,
                      const QString& text = {});
    // A fixed caption: one line, drawn whole (see PageItem::caption).
    PageItem& addCaption(const QString& name, int left, int top, int width, int height, const QString& text);
    // An auto-width text item given by its right edge.
    PageItem& addAutoWidth(const QString& name, int right, int top, int height, const QString& text = {});
    PageItem& addLine(int x1, int y1, int x2, int y2, int lineWidth = 1, const QColor& color = Qt::black);
    // Four separate lines.
    void addRectangle(int x1, int y1, int x2, int y2, int lineWidth = 1, const QColor& color = Qt::black);
    PageItem& addCircle(int left, int top, int width, int height);
    PageItem& addPicture(const QString& name, int left, int top, int width, int height,
                         const QImage& picture);
    PageItem& addControl(ControlKind control, const QString& name, int left, int top, int width, int height,
                         const QString& caption);

    // The named item; nullptr when the page has none. Lines carry no name.
    PageItem* find(const QString& name);
    const PageItem* find(const QString& name) const;
    // The named item, which the page's layout guarantees.
    PageItem& item(const QString& name);

private:
    PageItem& add(PageItem item);

    int width_;
    int height_;
    std::vector<PageItem> items_;
    PageEssentials essentials_;
};

} // namespace documents
