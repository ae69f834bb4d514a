#include "platform/InstanceChannel.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <future>
#include <gtest/gtest.h>

using platform::InstanceChannel;

namespace {

// The second start runs beside the event loop of the running instance, as another
// process would.
std::future<bool> handOverLater(const QString& path, const QString& socket, int timeoutMs = 3000) {
    return std::async(std::launch::async, [=] { return InstanceChannel::handOver(path, socket, timeoutMs); });
}

bool finish(std::future<bool>& handed) {
    while (handed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return handed.get();
}

// Raw bytes to the socket, as a peer that does not follow the request's form would send.
QByteArray sendRaw(const QString& socket, const QByteArray& bytes) {
    QLocalSocket peer;
    peer.connectToServer(socket);
    if (!peer.waitForConnected(1000))
        return "not connected";
    peer.write(bytes);
    peer.waitForBytesWritten(1000);
    peer.waitForReadyRead(500);
    return peer.readAll();
}

QByteArray request(const QByteArray& path) {
    char head[4];
    qToBigEndian<quint32>(static_cast<quint32>(path.size()), head);
    return QByteArray(head, 4) + path;
}

} // namespace

TEST(InstanceChannel, APathReachesTheRunningInstance) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("perido.socket");
    InstanceChannel channel(socket);
    QStringList received;
    ASSERT_TRUE(channel.listen([&](const QString& path) { received << path; }).ok);

    for (const QString& path : {QStringLiteral("/home/ソレイユ/伝票 5月.prf"), QString()}) {
        auto handed = handOverLater(path, socket);
        EXPECT_TRUE(finish(handed));
        QTRY_COMPARE(received.size(), 1);
        EXPECT_EQ(received.takeFirst(), path);
    }
}

// Only the expected account is heard, and a start hands its path only to an instance
// of that account: here the running instance expects another account than this one.
TEST(InstanceChannel, APeerOfAnotherAccountIsRefusedBothWays) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("perido.socket");
    const uid_t someoneElse = getuid() + 1;
    InstanceChannel channel(socket, someoneElse);
    QStringList received;
    ASSERT_TRUE(channel.listen([&](const QString& path) { received << path; }).ok);
    auto handed = handOverLater("/tmp/a.prf", socket, 500);
    EXPECT_FALSE(finish(handed));
    QTest::qWait(100);
    EXPECT_TRUE(received.isEmpty());

    InstanceChannel mine(dir.filePath("mine.socket"));
    ASSERT_TRUE(mine.listen([&](const QString& path) { received << path; }).ok);
    auto toSomeoneElse = std::async(std::launch::async, [&] {
        return InstanceChannel::handOver("/tmp/b.prf", mine.socketPath(), 500, someoneElse);
    });
    EXPECT_FALSE(finish(toSomeoneElse));
    QTest::qWait(100);
    EXPECT_TRUE(received.isEmpty());
}

TEST(InstanceChannel, NobodyListeningOrAnsweringMeansNotTaken) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("perido.socket");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(InstanceChannel::handOver("/a.prf", socket, 500));
    EXPECT_GE(clock.elapsed(), 400); // it kept trying while an instance might be starting

    // An instance that takes the connection but never answers (busy, or stopped).
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(socket));
    auto handed = handOverLater("/a.prf", socket, 500);
    EXPECT_FALSE(finish(handed));
}

// A start that gave up waiting (this instance was stopped or busy) has told its user
// that the program runs already: its request, read late, opens nothing.
TEST(InstanceChannel, ARequestWhoseSenderGaveUpIsVoid) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("perido.socket");
    InstanceChannel channel(socket);
    QStringList received;
    ASSERT_TRUE(channel.listen([&](const QString& path) { received << path; }).ok);
    {
        QLocalSocket sender;
        sender.connectToServer(socket);
        ASSERT_TRUE(sender.waitForConnected(1000));
        sender.write(request("/tmp/late.prf"));
        ASSERT_TRUE(sender.waitForBytesWritten(1000));
    } // gone before the instance read a byte
    QTest::qWait(300);
    EXPECT_TRUE(received.isEmpty());
}

// A socket left by a run that crashed does not keep the next run from listening.
TEST(InstanceChannel, AStaleSocketIsReplaced) {
    QTemporaryDir dir;
    const QString socket = dir.filePath("perido.socket");
    {
        QLocalServer crashed;
        crashed.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(crashed.listen(socket));
    }
    QFile leftover(socket);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly)); // what a killed run leaves behind
    leftover.close();
    InstanceChannel channel(socket);
    bool reached = false;
    ASSERT_TRUE(channel.listen([&](const QString&) { reached = true; }).ok);
    auto handed = handOverLater("/b.prf", socket);
    EXPECT_TRUE(finish(handed));
    QTRY_VERIFY(reached);
    // Only its owner may reach it.
    EXPECT_EQ(QFileInfo(socket).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
}

// Only an absolute path or nothing is taken; anything else is dropped unanswered.
TEST(InstanceChannel, ARequestOtherThanAPathIsRefused) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool taken;
    } cases[] = {
        {"absolute path", "/tmp/a.prf", true},
        {"nothing: come to the front", "", true},
        {"relative path", "a.prf", false},
        {"a command", "--quit", false},
        {"NUL inside", QByteArray("/tmp/a.prf\0/etc/passwd", 22), false},
        {"not UTF-8", "/tmp/\xff\xfe.prf", false},
        {"too long", "/" + QByteArray(InstanceChannel::kMaxPathBytes, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceChannel::requestedPath(c.bytes).has_value(), c.taken) << c.what;

    QTemporaryDir dir;
    const QString socket = dir.filePath("perido.socket");
    InstanceChannel channel(socket);
    QStringList received;
    ASSERT_TRUE(channel.listen([&](const QString& path) { received << path; }).ok);
    const auto sendLater = [&](const QByteArray& bytes) {
        auto answer = std::async(std::launch::async, [=] { return sendRaw(socket, bytes); });
        while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return answer.get();
    };
    EXPECT_EQ(sendLater(request("relative.prf")), "");
    EXPECT_EQ(sendLater(request(QByteArray("/a\0b", 4))), "");
    // A length beyond the limit is not waited for.
    EXPECT_EQ(sendLater(QByteArray("\x7f\xff\xff\xff", 4) + "/x"), "");
    EXPECT_EQ(sendLater(request("/tmp/ok.prf")), "ok");
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList{"/tmp/ok.prf"});
}
