#include "platform/InstanceChannel.h"

#include "platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// A request: the path's length in UTF-8 bytes (4 bytes, big-endian), then the bytes.
constexpr int kLengthBytes = 4;
const QByteArray kTaken = QByteArrayLiteral("ok");
// A peer that connects and sends nothing is not waited for longer than this.
constexpr int kRequestTimeoutMs = 5000;

// The socket lives in the user's private runtime folder; the peer's own account is
// checked as well, should the folder be shared (a temporary folder as fallback).
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

} // namespace

QString InstanceChannel::defaultPath() {
    return QFileInfo(InstanceLock::defaultPath()).absolutePath() + QStringLiteral("/perido.socket");
}

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

InstanceChannel::ListenResult InstanceChannel::listen(std::function<void(const QString&)> receiver) {
    receiver_ = std::move(receiver);
    // The caller holds the instance lock: a socket left there is a crashed run's.
    QLocalServer::removeServer(socketPath_);
    if (!server_.listen(socketPath_))
        return {false, server_.errorString()};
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
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QLocalSocket::abort);
        timeout->start(kRequestTimeoutMs);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kLengthBytes)
                return;
            const QByteArray head = socket->peek(kLengthBytes);
            const quint32 length = qFromBigEndian<quint32>(head.constData());
            if (length > static_cast<quint32>(kMaxPathBytes)) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < kLengthBytes + static_cast<qint64>(length))
                return;
            socket->read(kLengthBytes);
            const std::optional<QString> path = requestedPath(socket->read(length));
            if (!path) {
                socket->abort();
                return;
            }
            // Answered before the path is opened: opening may wait on the user. A start
            // that gave up waiting (this instance was stopped or busy) has told its user
            // that the program runs already and is gone: its request is void.
            socket->write(kTaken);
            if (!socket->flush() || socket->state() != QLocalSocket::ConnectedState) {
                socket->abort();
                return;
            }
            socket->disconnectFromServer();
            // Out of the socket's signal: opening may wait on the user in a nested loop.
            QTimer::singleShot(0, this, [this, handed = *path] {
                if (receiver_)
                    receiver_(handed);
            });
        });
    }
}

bool InstanceChannel::handOver(const QString& path, const QString& socketPath, int timeoutMs) {
    const QByteArray bytes = path.toUtf8();
    if (!requestedPath(bytes))
        return false;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // A run that has just taken the lock may not listen yet.
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0))))
            break;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    if (!peerIsThisUser(socket))
        return false;
    char head[kLengthBytes];
    qToBigEndian<quint32>(static_cast<quint32>(bytes.size()), head);
    socket.write(head, kLengthBytes);
    socket.write(bytes);
    if (!socket.waitForBytesWritten(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1))))
        return false;
    QByteArray answer;
    while (answer.size() < kTaken.size() &&
           socket.waitForReadyRead(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1))))
        answer += socket.readAll();
    // The instance may close as soon as it has answered.
    answer += socket.readAll();
    return answer.startsWith(kTaken);
}

} // namespace platform
