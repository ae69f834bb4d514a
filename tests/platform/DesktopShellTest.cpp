/*
 * Checks DesktopShell against small shell scripts written into a temporary folder: one opener
 * records the arguments it was started with, one type query answers with a chosen desktop file
 * name, and a desktop entry named per process sits in the user's applications folder. Each case
 * builds a DesktopShell from an opener path and a query path, then calls open or openWatched. The
 * tests cover a successful start, failures reported as shellresult codes before anything runs, an
 * unreadable file, addresses, and the callback that reports how a watched application ended.
 */
#include "platform/DesktopShell.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using namespace platform;

namespace {

// Stands in for xdg-open and xdg-mime: the opener records what it was given, the
// type query answers with a fixed desktop file name.
class DesktopShellTest : public ::testing::Test {
protected:
    DesktopShellTest() {
        // The opener prints each argument on its own line into "opened", which opened() reads
        // back.
        opener = script("opener", "printf '%s\\n' \"$@\" > \"" + dir.filePath("opened") + "\"\n");
        // The applications folder may not exist yet, and the desktop entry below cannot be written
        // without it.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
        // One name per process: ctest runs the cases of this fixture side by side.
        viewerName = QStringLiteral("perido-test-viewer-%1.desktop").arg(QCoreApplication::applicationPid());
        viewer = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + "/" + viewerName;
        // Exec=true %f gives a minimal entry that the query can name; a name with no such file
        // gives kAssociationIncomplete instead.
        testsupport::writeBytes(viewer, "[Desktop Entry]\nType=Application\nName=viewer\nExec=true %f\n");
    }
    // The entry lives outside the temporary folder, so it must be removed by hand.
    ~DesktopShellTest() override { QFile::remove(viewer); }

    QString script(const QString& name, const QString& body) {
        const QString path = dir.filePath(name);
        testsupport::writeBytes(path, ("#!/bin/sh\n" + body).toUtf8());
        // The owner needs execute permission, or the script could not be started as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // A type query that names the given desktop file for every type ("" for none).
    QString query(const QString& handler) { return script("query", "echo '" + handler + "'\n"); }

    QString helpFile() {
        // The file sits under help/ so that the bare name peridohelp.chm resolves against that
        // folder.
        const QString path = dir.filePath("help/peridohelp.chm");
        QDir().mkpath(dir.filePath("help"));
        testsupport::writeBytes(path, "ITSF");
        return path;
    }

    // What the opener was started with; it runs detached, so wait for it a little.
    QString opened() {
        QFile file(dir.filePath("opened"));
        // Waits at most 200 × 10 ms = 2 s for the file, then 20 ms more so the write can finish;
        // if the file never appears, the result is an empty string.
        for (int i = 0; i < 200 && !file.exists(); ++i)
            QThread::msleep(10);
        QThread::msleep(20);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }

    QTemporaryDir dir;
    QString opener;
    QString viewerName;
    QString viewer;
};

} // namespace

TEST_F(DesktopShellTest, AFileWithAnApplicationIsStarted) {
    const QString path = helpFile();
    DesktopShell shell(opener, query(viewerName));
    // Any result above 32 counts as started.
    EXPECT_GT(shell.open("peridohelp.chm", dir.filePath("help")), 32);
    EXPECT_EQ(opened(), path);
}

TEST_F(DesktopShellTest, FailuresAreReportedBeforeAnythingStarts) {
    helpFile();
    const struct {
        const char* name;
        QString target;
        QString handler;
        int result;
    } cases[] = {
        {"missing file", "nothing.chm", viewerName, shellresult::kFileNotFound},
        {"missing folder", "nowhere/peridohelp.chm", viewerName, shellresult::kPathNotFound},
        {"no application", "peridohelp.chm", "", shellresult::kNoAssociation},
        {"application without its desktop file", "peridohelp.chm", "perido-test-gone.desktop",
         shellresult::kAssociationIncomplete},
    };
    for (const auto& c : cases) {
        DesktopShell shell(opener, query(c.handler));
        EXPECT_EQ(shell.open(c.target, dir.filePath("help")), c.result) << c.name;
    }
    // With an opener path that does not exist, the result is kNoAssociation; the next line checks
    // that no case started anything.
    DesktopShell withoutOpener(dir.filePath("no-opener"), query(viewerName));
    EXPECT_EQ(withoutOpener.open("peridohelp.chm", dir.filePath("help")), shellresult::kNoAssociation);
    EXPECT_FALSE(QFile::exists(dir.filePath("opened")));
}

TEST_F(DesktopShellTest, AnUnreadableFileIsRefused) {
    const QString path = helpFile();
    // Write-only access; a user such as root can still read the file, so the case is skipped then.
    QFile::setPermissions(path, QFile::WriteOwner);
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads any file";
    DesktopShell shell(opener, query(viewerName));
    EXPECT_EQ(shell.open(path), shellresult::kAccessDenied);
}

TEST_F(DesktopShellTest, AddressesGoToTheOpenerUnchanged) {
    DesktopShell shell(opener, query(""));
    // The query names no handler, yet the address still opens, non-ASCII text included.
    EXPECT_GT(shell.open("mailto:perido@example.com?subject=ペリドについて"), 32);
    EXPECT_EQ(opened(), "mailto:perido@example.com?subject=ペリドについて");
}

// An application that starts and then fails is heard of, with what it said; one that
// ends well is heard of as such.
TEST_F(DesktopShellTest, AWatchedApplicationThatFailsAfterStartingIsHeardOf) {
    helpFile();
    const struct {
        const char* name;
        QString body;
        bool ok;
        QString words;
    } cases[] = {
        {"status 0", "exit 0\n", true, {}},
        {"status 2", "echo 'viewer: cannot read file' >&2\nexit 2\n", false,
         QStringLiteral("表示するプログラムが終了コード 2 で終了しました。viewer: cannot read file")},
        {"crash", "kill -SEGV $$\n", false, QStringLiteral("表示するプログラムが異常終了しました。")},
    };
    for (const auto& c : cases) {
        // The viewer script stands as the opener, so its body decides how the watched run ends.
        DesktopShell shell(script("viewer", c.body), query(viewerName));
        std::optional<platform::Result<>> heard;
        EXPECT_GT(shell.openWatched("peridohelp.chm", dir.filePath("help"),
                                    [&heard](platform::Result<> ended) { heard = std::move(ended); }),
                  32)
            << c.name;
        // Runs the event queue for up to 500 × 10 ms = 5 s until the callback has set heard.
        for (int i = 0; i < 500 && !heard; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        ASSERT_TRUE(heard) << c.name;
        EXPECT_EQ(heard->ok(), c.ok) << c.name;
        // A reason is only checked for failed runs.
        if (!c.ok)
            EXPECT_EQ(heard->reason(), c.words) << c.name;
    }
}
