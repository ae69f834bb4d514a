/*
 * Small file helpers built on POSIX calls: they test whether a regular file exists, compare two
 * paths by device and inode, commit a save file only after a checked flush, create an owner-only
 * file in an owner-only folder, and read the effective user's login name.
 */
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool fileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool sameFile(const QString& a, const QString& b) {
    // Device and inode, following links, as the system opens the files.
    struct stat first {};
    struct stat second {};
    // Both paths must stat successfully, so a missing path never compares equal, not even to
    // itself.
    return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool commitWhole(QSaveFile& file, QString* error) {
    const bool written = file.error() == QFileDevice::NoError && file.flush();
    if (written && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    // Only a write that failed before the commit is cancelled here.
    if (!written)
        file.cancelWriting();
    return false;
}

Result<> createPrivateFile(const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    const auto cannotMake = [](const QString& what) {
        return Failure{what + QStringLiteral(" を作成できません（") +
                       QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）")};
    };
    if (!QFileInfo(folder).isDir()) {
        // The parent chain is made with default modes, and only the last folder is made with 0700.
        // EEXIST tolerates a folder made in between.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return cannotMake(folder);
    }
    if (file.exists())
        return {};
    // O_EXCL together with mode 0600 fixes the permissions at creation. A file that another
    // process makes after the exists() check gives EEXIST and is left as it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return cannotMake(path);
    if (fd >= 0)
        ::close(fd);
    return {};
}

QString loginName() {
    const uid_t uid = ::geteuid();
    // Without an account entry or with an empty name, uid 1000 gives "1000".
    if (const passwd* account = ::getpwuid(uid); account && account->pw_name && *account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(uid);
}

} // namespace platform
