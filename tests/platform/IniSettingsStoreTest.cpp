#include "platform/IniSettingsStore.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::IniSettingsStore;

TEST(IniSettingsStore, NamesAreComparedWithoutCase) {
    QTemporaryDir dir;
    IniSettingsStore store(dir.path());
    store.write("perido", "setting", "Nouhin_Color", "255");
    EXPECT_EQ(store.read("perido", "Setting", "nouhin_color"), "255");
    EXPECT_EQ(store.read("PERIDO", "SETTING", "NOUHIN_COLOR"), "255");

    store.write("Perido", "SETTING", "NOUHIN_COLOR", "0");
    EXPECT_EQ(store.read("perido", "setting", "Nouhin_Color"), "0");
}

TEST(IniSettingsStore, ValuesSurviveAndEmptyStaysEmpty) {
    QTemporaryDir dir;
    {
        IniSettingsStore store(dir.path());
        store.write("perido", "Setting", "regcorp", "株式会社 ペリド商店");
        store.write("perido", "Setting", "regname", "");
        store.write("perido", "Setting", "haikei", "/home/a b/背景.jpg");
    }
    IniSettingsStore again(dir.path());
    EXPECT_EQ(again.read("perido", "Setting", "regcorp"), "株式会社 ペリド商店");
    EXPECT_EQ(again.read("perido", "Setting", "regname"), "");
    EXPECT_EQ(again.read("perido", "Setting", "haikei"), "/home/a b/背景.jpg");
    EXPECT_EQ(again.read("perido", "Setting", "regaddress"), "");
}

TEST(IniSettingsStore, BrokenOrMissingFilesReadAsEmpty) {
    QTemporaryDir dir;
    EXPECT_EQ(IniSettingsStore(dir.filePath("missing")).read("perido", "Setting", "regcorp"), "");

    QFile broken(dir.filePath("perido.ini"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xff\xfe[[[setting\n=\x01\x02 garbage\n[Setting\nregcorp\n");
    broken.close();
    IniSettingsStore store(dir.path());
    EXPECT_EQ(store.read("perido", "Setting", "regaddress"), "");
    store.write("perido", "Setting", "regaddress", "東京都");
    EXPECT_EQ(store.read("perido", "Setting", "regaddress"), "東京都");
}
