#pragma once

namespace slip {
class SlipSession;
}

namespace documents {

// Runs the calculation before a document opens from the main window. True when a
// document may open; false when the user stopped the calculation (nothing more is
// shown) or no amount resulted (after telling the user so).
bool printPreCheck(slip::SlipSession& session);

} // namespace documents
