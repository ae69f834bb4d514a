// Test main for every suite: a QApplication (offscreen unless told otherwise) around GoogleTest.
// A suite that links no Qt Widgets, and so proves its library needs none, gets a QGuiApplication.
#include "platform/LayoutFonts.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keep the real per-user settings and locks out of reach of the tests.
    QStandardPaths::setTestModeEnabled(true);
    // Test mode leaves the state folder (the ledger's witness, the recovery copy) where
    // it is: one of the run's own, for the suite and the programs it starts.
    QTemporaryDir state;
    if (!state.isValid())
        return 1;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    platform::registerLayoutFonts();
    return RUN_ALL_TESTS();
}
