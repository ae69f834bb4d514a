#include "crypt/OutputFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cipher {

namespace {

// The stand-in file being written, for a signal handler to remove: a copy in
// static storage, since the handler may not touch the heap.
std::array<char, 4096> gStandIn{};
volatile std::sig_atomic_t gStandInSet = 0;

QString reasonOf(int savedErrno) {
    return QString::fromLocal8Bit(std::strerror(savedErrno));
}

// A hidden name in the folder that nothing has yet (checked by whoever creates it).
QByteArray hiddenName(const QByteArray& folder) {
    return folder + "/.perido-" +
           QByteArray::number(QRandomGenerator::system()->generate64(), 36).rightJustified(13, '0');
}

bool syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

} // namespace

OutputFile::OutputFile(const QString& target, Access access)
    : target_(QFile::encodeName(target)), folder_(QFile::encodeName(QFileInfo(target).absolutePath())) {
    const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
    fd_ = ::open(folder_.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    // Kernels and file systems without unnamed files say so in one of these ways.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            standIn_ = hiddenName(folder_);
            fd_ = ::open(standIn_.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ >= 0 && standIn_.size() < static_cast<qsizetype>(gStandIn.size())) {
            gStandInSet = 0;
            std::memcpy(gStandIn.data(), standIn_.constData(), static_cast<size_t>(standIn_.size()) + 1);
            gStandInSet = 1;
        }
    }
    if (fd_ < 0) {
        error_ = reasonOf(errno);
        standIn_.clear();
        return;
    }
    // Unbuffered, so that a write that fails says so at once.
    device_.open(fd_, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
}

OutputFile::~OutputFile() {
    device_.close();
    if (fd_ >= 0)
        ::close(fd_);
    if (!placed_ && !standIn_.isEmpty())
        ::unlink(standIn_.constData());
    forgetStandIn();
}

void OutputFile::forgetStandIn() {
    if (!standIn_.isEmpty())
        gStandInSet = 0;
}

void OutputFile::removeStandInOnSignal() {
    if (gStandInSet)
        ::unlink(gStandIn.data());
}

bool OutputFile::discard() {
    return isOpen() && device_.flush() && device_.seek(0) && device_.resize(0);
}

PlaceResult OutputFile::checkTarget(const QString& target, bool replace) {
    PlaceResult result;
    struct stat there {};
    if (::lstat(QFile::encodeName(target).constData(), &there) != 0) {
        if (errno == ENOENT) {
            result.status = PlaceResult::Status::Placed;
            return result;
        }
        result.error = reasonOf(errno);
        return result;
    }
    if (!S_ISREG(there.st_mode) && !S_ISLNK(there.st_mode))
        result.status = PlaceResult::Status::NotAFile;
    else
        result.status = replace ? PlaceResult::Status::Placed : PlaceResult::Status::Exists;
    return result;
}

PlaceResult OutputFile::failed(int savedErrno) {
    PlaceResult result;
    result.status = savedErrno == EEXIST ? PlaceResult::Status::Exists : PlaceResult::Status::Failed;
    result.error = reasonOf(savedErrno);
    return result;
}

// A new name for the written file; fails with EEXIST when the name is taken.
bool OutputFile::linkAs(const QByteArray& name, int& savedErrno) const {
    if (!standIn_.isEmpty()) {
        if (::link(standIn_.constData(), name.constData()) == 0)
            return true;
        savedErrno = errno;
        return false;
    }
    // Through /proc, which needs no privilege, unlike AT_EMPTY_PATH.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    savedErrno = errno;
    if (savedErrno == ENOENT && ::linkat(fd_, "", AT_FDCWD, name.constData(), AT_EMPTY_PATH) == 0)
        return true;
    return false;
}

PlaceResult OutputFile::place(bool replace) {
    if (!isOpen())
        return failed(EBADF);
    if (!device_.flush() || ::fsync(fd_) != 0)
        return failed(errno == 0 ? EIO : errno);
    const PlaceResult allowed = checkTarget(QFile::decodeName(target_), replace);
    if (!allowed.ok())
        return allowed;

    int savedErrno = 0;
    if (!replace) {
        // The new name alone: whatever appeared under it meanwhile stays.
        bool linked = false;
        if (!standIn_.isEmpty()) {
            linked = ::renameat2(AT_FDCWD, standIn_.constData(), AT_FDCWD, target_.constData(),
                                 RENAME_NOREPLACE) == 0;
            savedErrno = errno;
            if (!linked && (savedErrno == EINVAL || savedErrno == ENOSYS)) {
                linked = linkAs(target_, savedErrno);
                if (linked)
                    ::unlink(standIn_.constData());
            }
        } else {
            linked = linkAs(target_, savedErrno);
        }
        if (!linked)
            return failed(savedErrno);
    } else {
        // No system call puts an unnamed file over a name: it gets a hidden name
        // first, which the rename then takes away in one step.
        QByteArray named = standIn_;
        if (named.isEmpty()) {
            bool linked = false;
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                named = hiddenName(folder_);
                linked = linkAs(named, savedErrno);
                if (!linked && savedErrno != EEXIST)
                    break;
            }
            if (!linked)
                return failed(savedErrno);
        }
        if (std::rename(named.constData(), target_.constData()) != 0) {
            savedErrno = errno;
            if (named != standIn_)
                ::unlink(named.constData());
            return failed(savedErrno);
        }
    }
    placed_ = true;
    forgetStandIn();
    syncFolder(folder_);
    PlaceResult result;
    result.status = PlaceResult::Status::Placed;
    return result;
}

} // namespace cipher
