#include "app/windows/HandOverInbox.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace app {

namespace {

// How often a handed-over file looks again whether the window is free for it.
constexpr int kWaitingFileRetryMs = 250;

} // namespace

HandOverInbox::HandOverInbox(QWidget& window, Opener open)
    : QObject(&window), window_(window), open_(std::move(open)), retry_(new QTimer(this)) {
    retry_->setSingleShot(true);
    retry_->setInterval(kWaitingFileRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] { openWaitingFile(); });
}

void HandOverInbox::receive(const QString& path) {
    comeToFront();
    if (path.isEmpty())
        return;
    // The newest wins: opening each in turn would leave the last one on the window too.
    waitingFile_ = path;
    openWaitingFile();
}

void HandOverInbox::comeToFront() {
    if (window_.isMinimized())
        window_.showNormal();
    window_.raise();
    window_.activateWindow();
    // A dialog of this window stays on top of it and takes the keys.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

void HandOverInbox::openWaitingFile() {
    if (waitingFile_.isEmpty())
        return;
    if (!window_.isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        retry_->start();
        return;
    }
    open_(std::exchange(waitingFile_, QString()));
}

} // namespace app
