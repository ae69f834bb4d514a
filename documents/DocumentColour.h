#pragma once

#include "platform/SettingsStore.h"

#include <QColor>
#include <QString>
#include <array>

namespace documents {

// A document colour is red + 256 × green + 65536 × blue, stored as its decimal text
// under the kind's key in the "setting" section.
QColor colourFromNumber(qint64 number);
// The colour stored under the key now; missing, empty or not a whole number in
// range reads as black.
QColor storedColour(const platform::SettingsStore& settings, const QString& key);
platform::SettingsWriteResult storeColour(platform::SettingsStore& settings, const QString& key,
                                          const QString& decimalText);

struct PresetColour {
    QString button; // also its caption
    QString storedText;
};
// The only values the colour window writes.
const std::array<PresetColour, 5>& presetColours();

} // namespace documents
