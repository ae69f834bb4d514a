/*
 * Exercises the INI-backed settings store against real files in a fresh QTemporaryDir per test, so
 * no state is shared between tests. Values are checked through a second store object on the same
 * folder, so they must round-trip through the file on disk. Hand-written, damaged and missing
 * files are read, and failed writes are checked for the result's ok flag, target file and reason.
 */
#include "platform/IniSettingsStore.h"
#include "tests/files/FileTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using platform::IniSettingsStore;

TEST(IniSettingsStore, NamesAreComparedWithoutCase) {
    QTemporaryDir dir;
    IniSettingsStore store(dir.path());
    store.write("perido", "setting", "Nouhin_Color", "255");
    EXPECT_EQ(store.read("perido", "Setting", "nouhin_color"), "255");
    EXPECT_EQ(store.read("PERIDO", "SETTING", "NOUHIN_COLOR"), "255");

    // A write under other spellings replaces the first entry instead of adding a second one, so
    // the read gives "0", not "255".
    store.write("Perido", "SETTING", "NOUHIN_COLOR", "0");
    EXPECT_EQ(store.read("perido", "setting", "Nouhin_Color"), "0");
}

// A file an administrator wrote by hand spells sections and keys as they like.
TEST(IniSettingsStore, HandWrittenSpellingsAreTheSameAddress) {
    QTemporaryDir dir;
    QFile handWritten(dir.filePath("perido.ini"));
    ASSERT_TRUE(handWritten.open(QIODevice::WriteOnly));
    // The value "service=office" holds an equals sign, so only the first '=' on a line may split
    // the key from the value. The file name "perido.ini" is what the store uses for the name
    // "perido", as the failed-write test below also checks.
    handWritten.write("[Setting]\nLedgerServer=service=office\nRegCorp=ペリド商店\n");
    handWritten.close();

    IniSettingsStore store(dir.path());
    EXPECT_EQ(store.read("perido", "Setting", "ledgerserver"), "service=office");
    EXPECT_EQ(store.read("perido", "setting", "regcorp"), "ペリド商店");

    ASSERT_TRUE(store.write("perido", "Setting", "regcorp", "喫茶ミモザ").ok);
    // New store objects prove the write reached the file. The untouched LedgerServer entry must
    // still be there, so a write keeps the other entries of the section.
    EXPECT_EQ(IniSettingsStore(dir.path()).read("perido", "SETTING", "RegCorp"), "喫茶ミモザ");
    EXPECT_EQ(IniSettingsStore(dir.path()).read("perido", "Setting", "ledgerserver"), "service=office");
}

TEST(IniSettingsStore, ValuesSurviveAndEmptyStaysEmpty) {
    QTemporaryDir dir;
    {
        // The inner scope ends this store before `again` is made, so every read below comes from
        // disk.
        IniSettingsStore store(dir.path());
        store.write("perido", "Setting", "regcorp", "株式会社 ペリド商店");
        store.write("perido", "Setting", "regname", "");
        store.write("perido", "Setting", "haikei", "/home/a b/背景.jpg");
    }
    IniSettingsStore again(dir.path());
    EXPECT_EQ(again.read("perido", "Setting", "regcorp"), "株式会社 ペリド商店");
    EXPECT_EQ(again.read("perido", "Setting", "regname"), "");
    EXPECT_EQ(again.read("perido", "Setting", "haikei"), "/home/a b/背景.jpg");
    // A key never written reads as "", the same as the empty value stored for regname.
    EXPECT_EQ(again.read("perido", "Setting", "regaddress"), "");
}

TEST(IniSettingsStore, BrokenOrMissingFilesReadAsEmpty) {
    QTemporaryDir dir;
    // A folder that does not exist reads as empty rather than failing.
    EXPECT_EQ(IniSettingsStore(dir.filePath("missing")).read("perido", "Setting", "regcorp"), "");

    QFile broken(dir.filePath("perido.ini"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xff\xfe[[[setting\n=\x01\x02 garbage\n[Setting\nregcorp\n");
    broken.close();
    IniSettingsStore store(dir.path());
    // Malformed bytes read as empty, and the write that follows still succeeds and reads back.
    EXPECT_EQ(store.read("perido", "Setting", "regaddress"), "");
    store.write("perido", "Setting", "regaddress", "東京都");
    EXPECT_EQ(store.read("perido", "Setting", "regaddress"), "東京都");
}

// A write that does not reach the disk says so, with the settings file and the
// system's reason, and the value stored before stays. Each of these fails for root too.
TEST(IniSettingsStore, AFailedWriteNamesTheFileAndTheReason) {
    // blocker is relative to the temporary folder. It is either a plain file at the store's folder
    // path or a folder at its file path. The full-disk case uses a size limit instead.
    const struct {
        const char* name;
        const char* blocker; // put in the folder's place, or the file's
        bool fileIsFolder;
        bool diskFull;
    } cases[] = {
        {"a plain file where the folder should be", "perido", false, false},
        {"a folder where the file should be", "perido/perido.ini", true, false},
        {"a full disk", nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("perido");
        IniSettingsStore store(folder);
        // Only the full-disk case stores a value first, so it can check that a failed write leaves
        // the earlier value. The other cases expect "".
        if (c.diskFull)
            ASSERT_TRUE(store.write("perido", "Setting", "regcorp", "前の会社").ok);
        if (c.blocker && c.fileIsFolder) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(c.blocker)));
        } else if (c.blocker) {
            QFile file(dir.filePath(c.blocker));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }

        platform::SettingsWriteResult written;
        {
            // The limit exists only inside this scope, so it is gone before the value is read back
            // below.
            std::optional<filestest::FileSizeLimit> limit;
            if (c.diskFull)
                limit.emplace(64);
            written = store.write("perido", "Setting", "regcorp", QString(200, QChar(u'長')));
        }

        EXPECT_FALSE(written.ok);
        // Even when the folder could not be made, the result names the file the store would have
        // written: folder plus "/perido.ini".
        EXPECT_EQ(written.file, folder + "/perido.ini");
        EXPECT_FALSE(written.reason.isEmpty());
        EXPECT_EQ(IniSettingsStore(folder).read("perido", "Setting", "regcorp"),
                  c.diskFull ? "前の会社" : "");
    }

    QTemporaryDir dir;
    // The folder "new/perido" does not exist yet. The write creates both levels and reports
    // success with the full file path.
    const platform::SettingsWriteResult written =
        IniSettingsStore(dir.filePath("new/perido")).write("perido", "Setting", "regcorp", "会社");
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.file, dir.filePath("new/perido/perido.ini"));
}
