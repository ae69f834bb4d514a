#pragma once

#include <QString>
#include <optional>

namespace cipher {

// The two formats of encrypted files (.pcf): the authenticated one, which begins
// with its magic text, and the old one of the earlier builds, which has no head.
enum class PcfFormat { Strong, Legacy };

// The format of the file at path, told by its first bytes; nothing when it cannot be read.
std::optional<PcfFormat> pcfFormatOf(const QString& path);

// How the windows name the formats.
QString pcfFormatName(PcfFormat format);

// The per-user choice of the encrypt window, as the settings store keeps it; a
// value never written or not understood is the authenticated format.
inline const QString kPcfFormatSettingKey = QStringLiteral("cryptformat");
QString pcfFormatSetting(PcfFormat format);
PcfFormat pcfFormatFromSetting(const QString& value);

} // namespace cipher
