// Key files are whatever file the user picks: any bytes must give an item that
// obeys the delimiters, and the file and the in-memory reading must agree.
#include "crypt/KeyFileItem.h"
#include "platform/Cp932Codec.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> item = cipher::KeyFileItem::firstItem(buffer);
    if (!item || item->size() > bytes.size() || bytes.indexOf(*item) < 0)
        std::abort();

    qsizetype start = 0;
    while (start < bytes.size() && bytes[start] == ' ')
        ++start;
    const bool quoted = start < bytes.size() && bytes[start] == '"';
    if (quoted && item->contains('"'))
        std::abort();
    if (!quoted &&
        (item->contains(',') || item->contains('\r') || item->contains('\n') || item->endsWith(' ')))
        std::abort();

    // A file of each run's own, in memory where there is such a folder: emptying
    // or removing a written file on disk waits for the disk.
    const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                ? QStringLiteral("/dev/shm/perido-fuzz-XXXXXX")
                                : QString());
    const QString path = dir.filePath(QStringLiteral("key.pkf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    if (cipher::KeyFileItem::passPhrase(path) != platform::Cp932Codec::decode(*item))
        std::abort();
    return 0;
}
