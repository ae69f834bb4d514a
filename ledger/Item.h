#pragma once

#include "slip/Slip.h"

#include <QString>

namespace ledger {

// Goods or a service sold again and again (品目): chosen on an item line, it fills the
// line's 名称 and 単価 and sets its tax mark.
struct Item {
    QString name;      // as 名称 takes it
    QString unitPrice; // as 単価 takes it
    slip::LineTax tax = slip::LineTax::Standard;
    QString code; // optional; found by completion like the name
    bool retired = false;
    qint64 uses = 0; // lines it filled, so that the most used comes first
};

} // namespace ledger
