#include "files/RecoveryFile.h"

#include "slip/AppVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

const QString kCopyName = QStringLiteral("recovery.prf");
const QString kAsidePattern = QStringLiteral("recovery-*.prf");

QString systemReason(int error) {
    return qt_error_string(error);
}

// Writes every byte, resuming after a signal or a short write.
bool writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// A new name is durable only once the folder holding it is on the disk too.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString RecoveryFile::defaultFolder() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on where the program was started.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/perido");
}

RecoveryFile::RecoveryFile(QString folder) : folder_(std::move(folder)) {}

QString RecoveryFile::path() const {
    return folder_ + QLatin1Char('/') + kCopyName;
}

bool RecoveryFile::exists() const {
    return QFileInfo(path()).isFile();
}

// The slips of the user are nobody else's business: the folder is the owner's alone.
QString RecoveryFile::makeFolder() const {
    const QFileInfo info(folder_);
    if (!info.isDir()) {
        if (!QDir().mkpath(info.absolutePath()))
            return QStringLiteral("cannot create ") + info.absolutePath();
        if (::mkdir(QFile::encodeName(folder_).constData(), 0700) != 0 && errno != EEXIST)
            return systemReason(errno);
    }
    if (::chmod(QFile::encodeName(folder_).constData(), 0700) != 0)
        return systemReason(errno);
    return QString();
}

QString RecoveryFile::write(const QByteArray& bytes) {
    if (const QString error = makeFolder(); !error.isEmpty())
        return error;

    // mkstemp makes the file readable and writable by the owner only.
    QByteArray temp = QFile::encodeName(path()) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return systemReason(errno);
    const auto fail = [&temp](int fdToClose) {
        const int error = errno;
        if (fdToClose >= 0)
            ::close(fdToClose);
        ::unlink(temp.constData());
        return systemReason(error);
    };
    step(WriteStep::TempCreated);

    const qsizetype half = bytes.size() / 2;
    if (!writeAll(fd, bytes.constData(), half))
        return fail(fd);
    step(WriteStep::HalfWritten);
    if (!writeAll(fd, bytes.constData() + half, bytes.size() - half))
        return fail(fd);
    step(WriteStep::Written);

    if (::fsync(fd) != 0)
        return fail(fd);
    if (::close(fd) != 0)
        return fail(-1);
    step(WriteStep::Synced);

    if (::rename(temp.constData(), QFile::encodeName(path()).constData()) != 0)
        return fail(-1);
    step(WriteStep::Renamed);
    syncFolder(folder_);
    return QString();
}

QString RecoveryFile::remove() {
    // A folder that is not there holds no copy either.
    if (::unlink(QFile::encodeName(path()).constData()) != 0 && errno != ENOENT && errno != ENOTDIR)
        return systemReason(errno);
    return QString();
}

void RecoveryFile::removeLeftovers() {
    const QDir dir(folder_);
    for (const QString& name : dir.entryList({kCopyName + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

RecoveryFile::Copy RecoveryFile::read() const {
    Copy copy;
    copy.writtenAt = QFileInfo(path()).lastModified();
    ReadSlipResult result = readSlipFile(path());
    copy.readable = result.status == ReadStatus::Ok;
    if (!copy.readable)
        return copy;
    copy.content = std::move(result.content);
    copy.fileName = copy.content.pathLine.isEmpty() ? slip::kUntitledName : copy.content.pathLine;
    return copy;
}

QString RecoveryFile::setAside(QString* error) {
    const QDateTime writtenAt = QFileInfo(path()).lastModified();
    const QString stem =
        folder_ + QStringLiteral("/recovery-") + writtenAt.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem + QStringLiteral(".prf");
    // QFile::rename never replaces an existing file: two copies of one second both stay.
    QFile copy(path());
    for (int n = 2; !copy.rename(target); ++n) {
        if (!QFileInfo::exists(target) || n > 100) {
            if (error)
                *error = copy.errorString();
            return QString();
        }
        target = stem + QStringLiteral("-%1.prf").arg(n);
    }
    const QStringList aside = asidePaths();
    for (qsizetype i = kKeptAside; i < aside.size(); ++i)
        QFile::remove(aside.at(i));
    return target;
}

QStringList RecoveryFile::asidePaths() const {
    QStringList paths;
    const QDir dir(folder_);
    // Newest first by the time each copy was written, which the rename keeps.
    for (const QFileInfo& info : dir.entryInfoList({kAsidePattern}, QDir::Files, QDir::Time))
        paths.append(info.filePath());
    return paths;
}

} // namespace files
