#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Runs handle on the modal window that the code under test opens next with exec().
inline void onNextModal(std::function<void(QWidget*)> handle) {
    QTimer::singleShot(0, [handle] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal window opened";
        handle(modal);
    });
}

// While alive, a modal window that opens is a failure and is closed, so a command
// that should open nothing cannot hang the test.
class NoModalExpected {
public:
    NoModalExpected() {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
                modal->close();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

} // namespace testsupport
