#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

class QSocketNotifier;

namespace platform {

// How a second start of the program reaches the instance that runs for this user:
// a local socket beside the instance lock. What travels is one file path to open
// (empty: only come to the front) and nothing else; the running instance answers
// once it has taken the request, so a start that hears nothing can still say that
// the program runs already. Only a peer of the expected account (this user) is
// heard, both ways. Plain sockets under the event loop: a network library would cost
// every start its loading.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // Beside the instance lock, in the user's runtime folder.
    static QString defaultPath();
    // The longest path a request may carry, in UTF-8 bytes.
    static constexpr int kMaxPathBytes = 16 * 1024;

    explicit InstanceChannel(QString socketPath = defaultPath(), uid_t account = getuid(),
                             QObject* parent = nullptr);
    ~InstanceChannel() override;

    struct ListenResult {
        bool ok = false;
        QString reason; // why no later start can reach this one
    };
    // The running instance: listens from now on and hands each accepted path to
    // receiver, from the event loop.
    ListenResult listen(std::function<void(const QString& path)> receiver);
    const QString& socketPath() const { return socketPath_; }

    // A second start: hands the path over and waits up to timeoutMs, while the
    // instance may still be starting, for its answer. True when it took the path.
    static bool handOver(const QString& path, const QString& socketPath = defaultPath(), int timeoutMs = 3000,
                         uid_t account = getuid());

    // What a request's bytes ask for: an absolute path or the empty text, in UTF-8
    // without a NUL. Anything else asks for nothing.
    static std::optional<QString> requestedPath(const QByteArray& bytes);

private:
    class Request;
    void accept();
    void closeListening();

    QString socketPath_;
    uid_t account_;
    int listening_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void(const QString&)> receiver_;
};

} // namespace platform
