/*
 * Converts stored colour numbers to QColor, reads and writes their decimal text in the settings
 * store, and holds the fixed presets of the colour window.
 */
#include "documents/DocumentColour.h"

#include "platform/SettingsStore.h"

namespace documents {

QColor colourFromNumber(qint64 number) {
    // Example: 16711680 is 255 × 65536, giving red 0, green 0, blue 255; 49152 gives green 192.
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

QColor storedColour(const platform::SettingsStore& settings, const QString& key) {
    bool ok = false;
    const qint64 number = settings.read(platform::kSettingsApplication, platform::kSettingsSection, key)
                              .trimmed()
                              .toLongLong(&ok);
    // Text toLongLong rejects, negative numbers and values above 0xFFFFFF all read as black rather
    // than being masked into some other colour.
    if (!ok || number < 0 || number > 0xFFFFFF)
        return Qt::black;
    return colourFromNumber(number);
}

platform::SettingsWriteResult storeColour(platform::SettingsStore& settings, const QString& key,
                                          const QString& decimalText) {
    return settings.write(platform::kSettingsApplication, platform::kSettingsSection, key, decimalText);
}

const std::array<PresetColour, 5>& presetColours() {
    // Built once, on the first call.
    static const std::array<PresetColour, 5> presets = {{
        {QStringLiteral("黒"), QStringLiteral("0")},
        {QStringLiteral("赤"), QStringLiteral("255")},
        {QStringLiteral("青"), QStringLiteral("16711680")},
        {QStringLiteral("黄"), QStringLiteral("65535")},
        {QStringLiteral("緑"), QStringLiteral("49152")},
    }};
    return presets;
}

} // namespace documents
