// Test main for every suite: a QApplication (offscreen unless told otherwise) around GoogleTest.
#include "platform/LayoutFonts.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep the real per-user settings and locks out of reach of the tests.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    platform::registerLayoutFonts();
    return RUN_ALL_TESTS();
}
