#include "platform/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

InstanceLock::InstanceLock(const QString& lockPath) : lock_(lockPath) {
    // The lock lives for the whole run; a stale one is recognised by its dead process.
    lock_.setStaleLockTime(0);
}

QString InstanceLock::defaultPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/perido.lock");
}

bool InstanceLock::acquire() {
    // A lock whose process is gone counts as stale and is taken over by tryLock.
    return lock_.tryLock(0);
}

} // namespace platform
