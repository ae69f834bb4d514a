#include "platform/FileSystem.h"

#include <QFileInfo>
#include <QSaveFile>

namespace platform {

bool fileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool commitWhole(QSaveFile& file, QString* error) {
    const bool written = file.error() == QFileDevice::NoError && file.flush();
    if (written && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    if (!written)
        file.cancelWriting();
    return false;
}

} // namespace platform
