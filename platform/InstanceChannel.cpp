#include "platform/InstanceChannel.h"

#include "platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace platform {

namespace {

// A request: the path's length in UTF-8 bytes (4 bytes, big-endian), then the bytes.
constexpr int kLengthBytes = 4;
const QByteArray kTaken = QByteArrayLiteral("ok");
// A peer that connects and sends nothing is not waited for longer than this.
constexpr int kRequestTimeoutMs = 5000;

// The socket lives in the user's private runtime folder; the peer's own account is
// checked as well, should the folder be shared (a temporary folder as fallback).
bool peerIs(int fd, uid_t account) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == account;
}

std::optional<sockaddr_un> addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.isEmpty() || bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return address;
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Waits until fd is ready for events, at most until the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd one{fd, events, 0};
        const int ready = poll(&one, 1, static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0)));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

// One accepted connection, read as its bytes arrive, gone after its answer or its time.
class InstanceChannel::Request : public QObject {
public:
    Request(int fd, InstanceChannel& channel) : QObject(&channel), fd_(fd), channel_(channel) {
        auto* readable = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(readable, &QSocketNotifier::activated, this, [this] { read(); });
        QTimer::singleShot(kRequestTimeoutMs, this, [this] { end(); });
    }
    ~Request() override { ::close(fd_); }

private:
    void end() { deleteLater(); }

    void read() {
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0) { // the sender is gone before its request was whole
            end();
            return;
        }
        bytes_.append(chunk, got);
        if (bytes_.size() < kLengthBytes)
            return;
        const quint32 length = qFromBigEndian<quint32>(bytes_.constData());
        if (length > static_cast<quint32>(kMaxPathBytes) ||
            bytes_.size() > kLengthBytes + static_cast<qsizetype>(length)) {
            end();
            return;
        }
        if (bytes_.size() < kLengthBytes + static_cast<qsizetype>(length))
            return;
        const std::optional<QString> path = requestedPath(bytes_.mid(kLengthBytes));
        // Answered before the path is opened: opening may wait on the user. A start
        // that gave up waiting (this instance was stopped or busy) has told its user
        // that the program runs already and is gone: its request is void.
        if (!path || ::send(fd_, kTaken.constData(), static_cast<size_t>(kTaken.size()), MSG_NOSIGNAL) !=
                         kTaken.size()) {
            end();
            return;
        }
        end();
        // Out of the notifier's signal: opening may wait on the user in a nested loop.
        QTimer::singleShot(0, &channel_, [&channel = channel_, handed = *path] {
            if (channel.receiver_)
                channel.receiver_(handed);
        });
    }

    int fd_;
    InstanceChannel& channel_;
    QByteArray bytes_;
};

QString InstanceChannel::defaultPath() {
    return QFileInfo(InstanceLock::defaultPath()).absolutePath() + QStringLiteral("/perido.socket");
}

InstanceChannel::InstanceChannel(QString socketPath, uid_t account, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), account_(account) {}

InstanceChannel::~InstanceChannel() {
    closeListening();
}

void InstanceChannel::closeListening() {
    delete notifier_;
    notifier_ = nullptr;
    if (listening_ >= 0)
        ::close(listening_);
    listening_ = -1;
}

InstanceChannel::ListenResult InstanceChannel::listen(std::function<void(const QString&)> receiver) {
    receiver_ = std::move(receiver);
    closeListening();
    // Made in a private folder of its own and then moved into place, so that the socket
    // is never reachable before it is its owner's alone; what it replaces is a crashed
    // run's (the caller holds the instance lock).
    QByteArray folder = QFile::encodeName(socketPath_) + ".XXXXXX";
    if (!mkdtemp(folder.data()))
        return {false, systemReason()};
    const QString made = QFile::decodeName(folder) + QStringLiteral("/s");
    const std::optional<sockaddr_un> address = addressOf(made);
    if (!address) {
        ::rmdir(folder.constData());
        return {false, QStringLiteral("パスが長すぎます")};
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const bool bound = fd >= 0 &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
                       ::chmod(address->sun_path, S_IRUSR | S_IWUSR) == 0 && ::listen(fd, 8) == 0 &&
                       ::rename(address->sun_path, QFile::encodeName(socketPath_).constData()) == 0;
    const QString reason = bound ? QString() : systemReason();
    ::unlink(address->sun_path);
    ::rmdir(folder.constData());
    if (!bound) {
        if (fd >= 0)
            ::close(fd);
        return {false, reason};
    }
    listening_ = fd;
    notifier_ = new QSocketNotifier(listening_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceChannel::accept);
    return {true, QString()};
}

std::optional<QString> InstanceChannel::requestedPath(const QByteArray& bytes) {
    if (bytes.size() > kMaxPathBytes || bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    return path;
}

void InstanceChannel::accept() {
    for (;;) {
        const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!peerIs(fd, account_)) {
            ::close(fd);
            continue;
        }
        new Request(fd, *this);
    }
}

bool InstanceChannel::handOver(const QString& path, const QString& socketPath, int timeoutMs, uid_t account) {
    const QByteArray bytes = path.toUtf8();
    const std::optional<sockaddr_un> address = addressOf(socketPath);
    if (!requestedPath(bytes) || !address)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    std::optional<Descriptor> socket;
    // A run that has just taken the lock may not listen yet.
    for (;;) {
        socket.emplace(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (socket->get() < 0)
            return false;
        const int connected =
            ::connect(socket->get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
        if (connected == 0 || (errno == EAGAIN && waitFor(socket->get(), POLLOUT, deadline)))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    if (!peerIs(socket->get(), account))
        return false;
    char head[kLengthBytes];
    qToBigEndian<quint32>(static_cast<quint32>(bytes.size()), head);
    const QByteArray message = QByteArray(head, kLengthBytes) + bytes;
    for (qsizetype sent = 0; sent < message.size();) {
        if (!waitFor(socket->get(), POLLOUT, deadline))
            return false;
        const ssize_t wrote = ::send(socket->get(), message.constData() + sent,
                                     static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        sent += qMax<ssize_t>(wrote, 0);
    }
    QByteArray answer;
    while (answer.size() < kTaken.size() && waitFor(socket->get(), POLLIN, deadline)) {
        char chunk[16];
        const ssize_t got = ::recv(socket->get(), chunk, sizeof chunk, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            break; // the instance may close as soon as it has answered
        answer.append(chunk, qMax<ssize_t>(got, 0));
    }
    return answer.startsWith(kTaken);
}

} // namespace platform
