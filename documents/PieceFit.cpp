/*
 * Lays grouped pieces into an item at the largest size that fits, trying sizes from largest down
 * by 0.25 point. At each size the groups are packed greedily into lines and written into the item,
 * and it stops at the first size where each line fits the width and fitsAt accepts the box. The
 * item keeps the last size tried.
 */
#include "documents/PieceFit.h"

#include "documents/PageRenderer.h"

#include <algorithm>

namespace documents {

namespace {

constexpr double kSizeStep = 0.25;

} // namespace

bool fitPieces(PageItem& item, const QStringList& head, const std::vector<QStringList>& groups,
               const QString& separator, double largest, double smallest) {
    for (double size = largest;; size -= kSizeStep) {
        // Clamped so the last try is exactly smallest: from 8.25 with smallest 7.1 the sizes are
        // 8.25, 8.0 … 7.25, then 7.1.
        size = std::max(size, smallest);
        QStringList lines = head;
        for (const QStringList& pieces : groups) {
            QString line;
            for (const QString& piece : pieces) {
                const QString joined = line.isEmpty() ? piece : line + separator + piece;
                // A line's first piece is always taken even when too wide, so no line is left
                // empty.
                if (line.isEmpty() || PageRenderer::lineWidth(item, joined, size) <= item.width) {
                    line = joined;
                    continue;
                }
                lines << line;
                line = piece;
            }
            if (!line.isEmpty())
                lines << line;
        }
        item.text = lines.join(QLatin1Char('\n'));
        item.pointSize = size;
        // A piece wider than the box alone would be broken by the renderer: no fit.
        const bool piecesWhole = std::all_of(lines.begin(), lines.end(), [&](const QString& laid) {
            return PageRenderer::lineWidth(item, laid, size) <= item.width;
        });
        if (piecesWhole && PageRenderer::fitsAt(item, size))
            return true;
        // Stops only after smallest itself has been tried.
        if (size <= smallest)
            return false;
    }
}

} // namespace documents
