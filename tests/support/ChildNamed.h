#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// The control of that type and objectName in a window; a failure when there is none.
template <typename T = QWidget> T* childNamed(const QObject* window, const QString& name) {
    T* widget = window->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

} // namespace testsupport
