#pragma once

#include "ledger/LedgerEntry.h"

#include <QByteArray>
#include <vector>

namespace ledger {

// The entries as CSV in UTF-8 with a byte-order mark and CR LF line ends, which the
// spreadsheet programs of Japanese offices open as Japanese text. A text that a
// spreadsheet would take for a formula (=, +, -, @ first) is written with a leading
// apostrophe, so opening the list runs nothing a counterparty's name might hold.
QByteArray ledgerCsv(const std::vector<LedgerEntry>& entries);
// One stored text as a quoted CSV field, made harmless as above; every CSV the ledger's
// figures are written to goes through it.
QString csvField(QString text);

// The name an exported entry's PDF gets: its number and kind, nothing typed by anyone.
QString exportedPdfName(const LedgerEntry& entry);

} // namespace ledger
