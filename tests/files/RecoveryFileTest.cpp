/*
 * Tests the recovery copy of an open slip. The cases cover where its folder defaults to, a write
 * and read round trip with owner-only permissions, writes killed at each step or stopped by a size
 * limit, and setting copies aside under dated names with only the newest kept. Each test gets a
 * folder two levels below a fresh temporary directory, so the first write must create it. write
 * and remove return an error text that is empty on success.
 */
#include "files/RecoveryFile.h"

#include "files/SlipFile.h"
#include "tests/files/FileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using files::RecoveryFile;
using slip::SlipField;
using Step = files::RecoveryFile::WriteStep;
using namespace filestest;

namespace {

// Every field gets distinct text, and tax1 and check 3 are set, so the round trip must carry flags
// as well as text.
slip::Slip typedSlip(const QString& recipient) {
    slip::Slip slip;
    for (int i = 0; i < slip::kSlipFieldCount; ++i)
        slip.setText(static_cast<SlipField>(i), QStringLiteral("値%1").arg(i));
    slip.setText(SlipField::発行先, recipient);
    slip.setTax1(false);
    slip.setCheck(3, true);
    return slip;
}

// Returns only the permission bits, or -1 when stat fails, a value no mode can take.
int permissions(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

QStringList namesIn(const QString& folder) {
    // Hidden files are included so that dot-named temporary files from a write would show up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class RecoveryFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("state/perido"));
    RecoveryFile file{folder};
};

} // namespace

TEST(RecoveryFolderTest, UserStateFolder) {
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const QString home = QDir::homePath();
    const struct {
        // XDG_STATE_HOME is used only when it is set to an absolute path; unset, empty or relative
        // values all fall back to ~/.local/state.
        const char* value; // nullptr: unset
        QString folder;
    } cases[] = {
        {"/srv/state", QStringLiteral("/srv/state/perido")},
        {nullptr, home + QStringLiteral("/.local/state/perido")},
        {"", home + QStringLiteral("/.local/state/perido")},
        {"relative/state", home + QStringLiteral("/.local/state/perido")},
    };
    for (const auto& c : cases) {
        if (c.value)
            qputenv("XDG_STATE_HOME", c.value);
        else
            qunsetenv("XDG_STATE_HOME");
        EXPECT_EQ(RecoveryFile::defaultFolder(), c.folder) << (c.value ? c.value : "unset");
    }
    qputenv("XDG_STATE_HOME", saved);
}

TEST_F(RecoveryFileTest, TheCopyReadsBackWithItsFileNameAndTimeInAFolderOfTheOwnersOnly) {
    const slip::Slip slip = typedSlip(QStringLiteral("株式会社復元"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_EQ(file.write(files::slipFileBytes(QStringLiteral("/home/a/見積.prf"), slip)), "");

    // The folder is readable by its owner only, and so is the file.
    EXPECT_EQ(permissions(folder), 0700);
    EXPECT_EQ(permissions(file.path()), 0600);
    EXPECT_EQ(namesIn(folder), QStringList{QStringLiteral("recovery.prf")});

    const RecoveryFile::Copy copy = file.read();
    ASSERT_TRUE(copy.readable);
    EXPECT_EQ(copy.fileName, "/home/a/見積.prf");
    // One second of slack on each side allows for timestamps stored to whole seconds.
    EXPECT_GE(copy.writtenAt, before);
    EXPECT_LE(copy.writtenAt, QDateTime::currentDateTime().addSecs(1));
    for (int i = 0; i < slip::kSlipFieldCount; ++i) {
        const auto f = static_cast<SlipField>(i);
        EXPECT_EQ(copy.content.text(f), slip.text(f)) << slip::fieldName(f).toStdString();
    }
    EXPECT_FALSE(copy.content.tax1);
    EXPECT_TRUE(copy.content.check(3));

    // A slip that was never saved belongs to the untitled name.
    ASSERT_EQ(file.write(files::slipFileBytes(QString(), slip)), "");
    // A slip written with no file name reads back under 無題.prf.
    EXPECT_EQ(file.read().fileName, "無題.prf");

    EXPECT_EQ(file.remove(), "");
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.remove(), "") << "removing what is not there is no failure";
}

// A write cut off at any step by the end of its process, twice in a row, leaves
// either the earlier copy or the new one whole, never a part of one; the next start
// clears away the temporary files.
TEST_F(RecoveryFileTest, AWriteKilledAtAnyStepLeavesNoHalfCopy) {
    const QByteArray earlier = files::slipFileBytes(QStringLiteral("a.prf"), typedSlip(QStringLiteral("前")));
    const QByteArray later = files::slipFileBytes(QStringLiteral("a.prf"), typedSlip(QStringLiteral("後")));
    // Runs the write in a forked child whose step listener raises SIGKILL as soon as the given
    // step completes. It returns true only if the child died of that signal; the child calls
    // _exit(0) if the step is never reached, and _exit skips the test framework's teardown in the
    // child.
    const auto killedAt = [this](Step at, const QByteArray& bytes) {
        const pid_t child = fork();
        if (child == 0) {
            file.setStepListener([at](Step done) {
                if (done == at)
                    ::raise(SIGKILL);
            });
            file.write(bytes);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    };

    // The steps in the order a write passes through them. Each is killed twice so that leftovers
    // from the first kill must not block or corrupt the second write.
    for (Step at : {Step::TempCreated, Step::HalfWritten, Step::Written, Step::Synced, Step::Renamed}) {
        for (bool hadCopy : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "step " << static_cast<int>(at) << ", earlier copy " << hadCopy);
            file.remove();
            if (hadCopy)
                ASSERT_EQ(file.write(earlier), "");
            ASSERT_TRUE(killedAt(at, later));
            ASSERT_TRUE(killedAt(at, later)) << "the second kill";

            // Only once the rename has happened does the new copy appear. Before that the earlier
            // copy stays whole, or there is no copy at all.
            const bool renamed = at == Step::Renamed;
            if (renamed)
                EXPECT_EQ(readBytes(file.path()), later);
            else if (hadCopy)
                EXPECT_EQ(readBytes(file.path()), earlier);
            else
                EXPECT_FALSE(file.exists());

            // Clears the temporary files the killed writes left, so that only the recovery copy,
            // if any, remains.
            file.removeLeftovers();
            const QStringList expected =
                renamed || hadCopy ? QStringList{QStringLiteral("recovery.prf")} : QStringList{};
            EXPECT_EQ(namesIn(folder), expected);
            if (file.exists())
                EXPECT_TRUE(file.read().readable);
        }
    }
}

TEST_F(RecoveryFileTest, AFailedWriteKeepsTheEarlierCopyAndLeavesNothingBehind) {
    const QByteArray earlier = files::slipFileBytes(QStringLiteral("a.prf"), typedSlip(QStringLiteral("前")));
    ASSERT_EQ(file.write(earlier), "");
    {
        // Half the earlier copy's size stops the doubled write part-way, after the earlier copy
        // was written in full.
        const FileSizeLimit limit(earlier.size() / 2);
        EXPECT_NE(file.write(earlier + earlier), "");
    }
    EXPECT_EQ(readBytes(file.path()), earlier);
    EXPECT_EQ(namesIn(folder), QStringList{QStringLiteral("recovery.prf")});

    // The state folder cannot be made where a regular file stands.
    writeBytes(dir.filePath(QStringLiteral("file")), "x");
    // A regular file stands where the folder would go, so creating the folder fails.
    RecoveryFile blocked(dir.filePath(QStringLiteral("file/perido")));
    EXPECT_NE(blocked.write(earlier), "");
    EXPECT_EQ(blocked.remove(), "") << "no folder, no copy to remove";
}

TEST_F(RecoveryFileTest, SetAsideNamesTheCopyByItsDateAndKeepsTheTenNewest) {
    const QByteArray bytes = files::slipFileBytes(QStringLiteral("a.prf"), typedSlip(QStringLiteral("控")));
    // Each copy's modification time is set from this start; setAside names a copy after it as
    // recovery-YYYYMMDD-HHMMSS.prf.
    const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5));
    QStringList made;
    // Eleven copies, dated January 2 to January 11, with the eleventh sharing the tenth's second
    // so that it gets the suffix -2.
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(file.write(bytes), "");
        QFile copy(file.path());
        // Opened only to set the modification time that setAside reads.
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        // Two copies of one second: the second one gets a number, neither is lost.
        const QDateTime at = first.addDays(i == 10 ? 9 : i);
        ASSERT_TRUE(copy.setFileTime(at, QFileDevice::FileModificationTime));
        copy.close();
        QString error;
        made.append(file.setAside(&error));
        EXPECT_EQ(error, "");
        // Setting a copy aside leaves no current recovery copy behind.
        EXPECT_FALSE(file.exists());
    }
    EXPECT_EQ(made.first(), folder + QStringLiteral("/recovery-20260102-030405.prf"));
    EXPECT_EQ(made.at(9), folder + QStringLiteral("/recovery-20260111-030405.prf"));
    EXPECT_EQ(made.at(10), folder + QStringLiteral("/recovery-20260111-030405-2.prf"));

    // Only kKeptAside copies survive; here the oldest, January 2, is the one removed.
    const QStringList kept = file.asidePaths();
    ASSERT_EQ(kept.size(), RecoveryFile::kKeptAside);
    EXPECT_FALSE(kept.contains(made.first())) << "the oldest went";
    for (int i = 1; i < 11; ++i)
        EXPECT_TRUE(kept.contains(made.at(i))) << i;
    // The suffixed copy still holds the full bytes, so the name clash lost nothing.
    EXPECT_EQ(readBytes(made.at(10)), bytes);
}
