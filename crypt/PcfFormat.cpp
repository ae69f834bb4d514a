/*
 * Tells encrypted files apart by their size and their first bytes, and maps the format choice to
 * window text and settings text.
 */
#include "crypt/PcfFormat.h"

#include "crypt/StrongHeader.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <sodium.h>

namespace cipher {

// The minimum size is tied to the header size and libsodium's per-chunk overhead, so changing
// either one breaks the build here.
static_assert(kMinPcfFileSize == StrongHeader::kSize + crypto_secretstream_xchacha20poly1305_ABYTES);

std::optional<PcfFileKind> pcfFileKindOf(const QString& path) {
    if (!platform::fileExists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(StrongHeader::kMagicSize);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Size is judged before the magic: an 82-byte file without the magic is Damaged, not Legacy.
    if (file.size() < kMinPcfFileSize)
        return PcfFileKind::Damaged;
    return StrongHeader::hasMagic(head) ? PcfFileKind::Strong : PcfFileKind::Legacy;
}

QString pcfFormatName(PcfFormat format) {
    return format == PcfFormat::Strong ? QStringLiteral("新形式") : QStringLiteral("旧版互換");
}

QString pcfFormatSetting(PcfFormat format) {
    return format == PcfFormat::Strong ? QStringLiteral("strong") : QStringLiteral("legacy");
}

PcfFormat pcfFormatFromSetting(const QString& value) {
    return value == QStringLiteral("legacy") ? PcfFormat::Legacy : PcfFormat::Strong;
}

} // namespace cipher
