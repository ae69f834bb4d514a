// Test main for the documents suite: a QGuiApplication (offscreen unless told
// otherwise) with the layouts' fonts registered as the program registers them.
#include "platform/LayoutFonts.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    QGuiApplication application(argc, argv);
    platform::registerLayoutFonts();
    return RUN_ALL_TESTS();
}
