/*
 * Writes whole pieces to a C stream, flushing each one, and keeps the first errno so that all
 * later writes are refused.
 */
#include "platform/StandardStream.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

StandardStream::StandardStream(std::FILE* stream) : stream_(stream) {
    const int number = ::fileno(stream);
    // EBADF from fcntl means the number is not open: the stream counts as failed and /dev/null
    // takes over the number.
    if (number >= 0 && ::fcntl(number, F_GETFD) == -1 && errno == EBADF) {
        error_ = EBADF;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && null != number) {
            ::dup2(null, number);
            ::close(null);
        }
    }
}

bool StandardStream::write(const QByteArray& bytes) {
    if (error_ != 0)
        return false;
    errno = 0;
    const size_t written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream_);
    if (written != static_cast<size_t>(bytes.size()) || std::fflush(stream_) != 0) {
        // A short write with errno left unset still records EIO, so failed() becomes true.
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

QString StandardStream::reason() const {
    return QString::fromLocal8Bit(std::strerror(error_));
}

void StandardStream::reportFileSizeLimit() {
    // With the signal ignored, the write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace platform
