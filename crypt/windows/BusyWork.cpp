#include "crypt/windows/BusyWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace cipher {

BusyWork::BusyWork(QWidget& window, QString caption) : window_(window), caption_(std::move(caption)) {}

bool BusyWork::run(std::function<void()> work) {
    QThread* thread = QThread::create(std::move(work));
    QProgressDialog busy(QStringLiteral("暗号キーを計算しています。しばらくお待ち下さい。"),
                         QStringLiteral("キャンセル"), 0, 0, &window_);
    busy.setObjectName(QStringLiteral("busy"));
    busy.setWindowTitle(caption_);
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(0);
    busy.setAutoReset(false);
    busy.setAutoClose(false);

    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&busy, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    thread->start();
    busy.show();
    loop.exec();

    const bool finished = thread->isFinished() && !busy.wasCanceled();
    if (thread->isFinished()) {
        delete thread;
    } else {
        // Cancelled: the derivation cannot be stopped, but it owns what it uses; the
        // thread goes when it ends, and the program waits for it before it ends.
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, thread,
                         [thread] { thread->wait(); });
    }
    return finished;
}

} // namespace cipher
