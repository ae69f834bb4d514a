#pragma once

#include <QString>
#include <optional>

namespace cipher {

// The two formats of encrypted files (.pcf): the authenticated one, which begins
// with its magic text, and the old one of the earlier builds, which has no head.
enum class PcfFormat { Strong, Legacy };

// What the first bytes of a file say it is: one of the formats, or a file that
// cannot sensibly be either (damaged, cut short, or no encrypted file at all).
enum class PcfFileKind { Strong, Legacy, Damaged };

// Shorter than the smallest file of either format: the authenticated format's
// head and one empty chunk, or an encrypted slip file of the old format.
inline constexpr qint64 kMinPcfFileSize = 66 + 17;

// The kind of the file at path; nothing when it cannot be read. A file whose head
// is close to the magic text is a damaged one of the authenticated format, never
// one of the old.
std::optional<PcfFileKind> pcfFileKindOf(const QString& path);

// How the windows name the formats.
QString pcfFormatName(PcfFormat format);

// The per-user choice of the encrypt window, as the settings store keeps it; a
// value never written or not understood is the authenticated format.
inline const QString kPcfFormatSettingKey = QStringLiteral("cryptformat");
QString pcfFormatSetting(PcfFormat format);
PcfFormat pcfFormatFromSetting(const QString& value);

} // namespace cipher
