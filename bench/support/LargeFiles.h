#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstring>
#include <random>

namespace benchsupport {

inline constexpr qint64 kMiB = 1024 * 1024;

// Large files in memory where there is such a folder, so that the programs are
// timed and not the disk.
inline QTemporaryDir& largeFileFolder() {
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/perido-bench-XXXXXX")
                                 : QString());
    return dir;
}

// A file of mib MiB of reproducible noise in that folder, made once.
inline QString largeInput(qint64 mib) {
    const QString path = largeFileFolder().filePath(QStringLiteral("plain%1.prf").arg(mib));
    if (QFileInfo(path).size() == mib * kMiB)
        return path;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    std::mt19937_64 random(mib);
    QByteArray block(kMiB, '\0');
    for (qint64 m = 0; m < mib; ++m) {
        for (qsizetype i = 0; i < block.size(); i += 8) {
            const quint64 value = random();
            std::memcpy(block.data() + i, &value, 8);
        }
        file.write(block);
    }
    return path;
}

} // namespace benchsupport
