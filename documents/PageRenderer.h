#pragma once

#include "documents/DocumentPage.h"

#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace documents {

// Paints a page on any painter whose unit is one twip: a preview scales by
// 1 / 15 (15 twips a pixel), a printer by its resolution / 1440. Screen-only
// controls are not painted: on screen they are real widgets, on paper nothing.
class PageRenderer {
public:
    static void paint(QPainter& painter, const DocumentPage& page);

    // One sheet with the page at its designed physical size, its top-left corner at
    // the top-left of the printable area. False when the device would not start.
    static bool print(QPagedPaintDevice& device, const DocumentPage& page);

    // The size an item's text is drawn at: its own, or for an item that shrinks to fit,
    // the largest that fits its box (not below kSmallestReadablePoints).
    static double drawnPointSize(const PageItem& item);

    // Whether the item's whole text stands inside its box at that size (see shrinkToFit).
    static bool fitsAt(const PageItem& item, double pointSize);
    // How wide one line of text is in the item's font at that size, in twips.
    static double lineWidth(const PageItem& item, const QString& text, double pointSize);
    // Where the item's glyphs stand on the page, in twips: the lines as laid out and
    // aligned, cut where the box cuts them; an amount or auto-width text grows past its
    // box as drawn. Empty for an item without text.
    static QRectF inkBox(const PageItem& item);
};

} // namespace documents
