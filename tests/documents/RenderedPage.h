#pragma once

#include "documents/PageRenderer.h"

#include <QImage>
#include <QPainter>

namespace documentstest {

// The page painted on a white image at the given twips a pixel, as the renderer paints it.
inline QImage renderedPage(const documents::DocumentPage& page, double twipsPerPixel) {
    QImage image(int(page.width() / twipsPerPixel), int(page.height() / twipsPerPixel), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
    documents::PageRenderer::paint(painter, page);
    return image;
}

} // namespace documentstest
