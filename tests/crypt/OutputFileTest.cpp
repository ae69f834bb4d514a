/*
 * Tests OutputFile. Written bytes stay out of the folder until place puts them under the name, and
 * an output that is dropped or discarded leaves nothing behind. place(false) refuses a name that
 * has become taken, place(true) replaces a regular file or a symbolic link, and neither touches a
 * pipe, device or folder. checkTarget gives the same answer before any placing. The access mode
 * decides whether the placed file is owner-only, and a missing folder is reported from the
 * constructor.
 */
#include "crypt/OutputFile.h"

#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using cipher::OutputFile;
using cipher::PlaceResult;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

class OutputFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // Lists hidden and system entries too, sorted by name, so any leftover temporary file would
    // show.
    QStringList entries() const {
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
};

// Nothing of an output can be seen before it is placed, and one that is not placed
// leaves nothing at all.
TEST_F(OutputFileTest, NothingIsSeenUntilPlacedAndNothingStaysWhenNot) {
    {
        // This output goes out of scope unplaced, and the second check shows it left nothing
        // behind.
        OutputFile output(path("out.prf"));
        ASSERT_TRUE(output.isOpen()) << output.error().toStdString();
        ASSERT_EQ(output.device().write("written"), 7);
        EXPECT_TRUE(entries().isEmpty());
    }
    EXPECT_TRUE(entries().isEmpty());

    OutputFile output(path("out.prf"));
    output.device().write("first try");
    // discard drops "first try" but keeps the device open, so only "whole" is placed.
    ASSERT_TRUE(output.discard());
    output.device().write("whole");
    EXPECT_TRUE(output.place(false).ok());
    EXPECT_EQ(readBytes(path("out.prf")), "whole");
    EXPECT_EQ(entries(), QStringList({"out.prf"}));
}

// A file that appears under the name while the output is written stays, unless
// replacing was agreed; a symbolic link is replaced as a link.
TEST_F(OutputFileTest, ReplacesOnlyWhatWasAgreed) {
    OutputFile refused(path("out.prf"));
    refused.device().write("new");
    // The file appears after the output was opened, so place(false) returns Exists and leaves the
    // other file's content in place.
    writeBytes(path("out.prf"), "appeared meanwhile");
    EXPECT_EQ(refused.place(false).status, PlaceResult::Status::Exists);
    EXPECT_EQ(readBytes(path("out.prf")), "appeared meanwhile");

    OutputFile agreed(path("out.prf"));
    agreed.device().write("new");
    EXPECT_TRUE(agreed.place(true).ok());
    EXPECT_EQ(readBytes(path("out.prf")), "new");

    writeBytes(path("target.prf"), "target");
    ASSERT_TRUE(QFile::link(path("target.prf"), path("link.prf")));
    OutputFile overLink(path("link.prf"));
    overLink.device().write("new");
    // checkTarget counts the link as existing; placing with consent puts a regular file in the
    // link's place and leaves its target as it was.
    EXPECT_EQ(OutputFile::checkTarget(path("link.prf"), false).status, PlaceResult::Status::Exists);
    EXPECT_TRUE(overLink.place(true).ok());
    EXPECT_FALSE(QFileInfo(path("link.prf")).isSymLink());
    EXPECT_EQ(readBytes(path("target.prf")), "target");
    EXPECT_EQ(entries(), QStringList({"link.prf", "out.prf", "target.prf"}));
}

// A device, a named pipe or a folder under the name is never replaced, even when
// replacing was agreed.
TEST_F(OutputFileTest, WhatIsNoFileIsNeverReplaced) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_EQ(::mknod(QFile::encodeName(path("device")).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    for (const char* name : {"pipe", "device", "folder"}) {
        SCOPED_TRACE(name);
        struct stat before {};
        // lstat looks at the entry itself, so comparing mode, inode and device number before and
        // after shows it was not replaced.
        ASSERT_EQ(::lstat(QFile::encodeName(path(name)).constData(), &before), 0);
        EXPECT_EQ(OutputFile::checkTarget(path(name), true).status, PlaceResult::Status::NotAFile);
        OutputFile output(path(name));
        output.device().write("new");
        EXPECT_EQ(output.place(true).status, PlaceResult::Status::NotAFile);
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path(name)).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    EXPECT_EQ(entries(), QStringList({"device", "folder", "pipe"}));
}

TEST_F(OutputFileTest, SecretsAreReadableByTheirOwnerOnly) {
    // Under umask 022, AsCreated gives 0644, while OwnerOnly must still give 0600.
    const mode_t previous = ::umask(022);
    for (const auto& [name, access, mode] :
         {std::tuple{"secret.prf", OutputFile::Access::OwnerOnly, 0600u},
          std::tuple{"shared.pcf", OutputFile::Access::AsCreated, 0644u}}) {
        SCOPED_TRACE(name);
        OutputFile output(path(name), access);
        output.device().write("x");
        ASSERT_TRUE(output.place(false).ok());
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path(name)).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode);
    }
    ::umask(previous);
}

TEST_F(OutputFileTest, AMissingFolderIsSaidAtOnce) {
    OutputFile output(path("missing/out.prf"));
    EXPECT_FALSE(output.isOpen());
    // The folder error is known from the constructor, and place still fails afterwards.
    EXPECT_EQ(output.error(), "No such file or directory");
    EXPECT_FALSE(output.place(false).ok());
}

} // namespace
