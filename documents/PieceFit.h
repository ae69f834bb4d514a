#pragma once

#include "documents/PageItem.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace documents {

// Lays texts made of pieces into an item's box: the head lines as they are, then each
// group starting a line of its own, as many of its pieces a line as the width holds,
// separator apart, never a piece cut in two; at the largest size from largest down to
// smallest at which every line stands inside the box. False when none does: the item is
// left at the smallest size, cut as any text.
bool fitPieces(PageItem& item, const QStringList& head, const std::vector<QStringList>& groups,
               const QString& separator, double largest, double smallest);

} // namespace documents
