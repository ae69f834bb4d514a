#include "platform/AccessibleNames.h"
#include "platform/EnterPressesButton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(AccessibleNamesTest, CaptionsAreSpokenWithoutMnemonicsAndSpreadingSpaces) {
    const struct {
        QString caption;
        QString spoken;
    } cases[] = {
        {"小　　　　　　計", "小計"},
        {"課　　税　　率", "課税率"},
        {"変換元ファイル(&F)", "変換元ファイル(F)"},
        {"R&&D 部", "R&D 部"},
        {" Line1 ", "Line1"},
    };
    for (const auto& [caption, spoken] : cases)
        EXPECT_EQ(platform::spokenCaption(caption), spoken) << caption.toStdString();
}

TEST(AccessibleNamesTest, ALinkedCaptionNamesItsBox) {
    QWidget window;
    auto* caption = new QLabel("消　　費　　税", &window);
    auto* box = new QLineEdit(&window);
    platform::linkCaption(caption, box);
    EXPECT_EQ(caption->buddy(), box);
    EXPECT_EQ(box->accessibleName(), "消費税");
}

// Enter presses the focused button, not the dialog's default; in a text box the
// default button still answers it.
TEST(AccessibleNamesTest, EnterPressesTheFocusedButton) {
    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    auto* other = new QPushButton("別", &dialog);
    other->setAutoDefault(false);
    ok->setDefault(true);
    platform::EnterPressesButton::installOn(&dialog);
    int okPressed = 0;
    int otherPressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okPressed; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherPressed; });
    dialog.show();

    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    QTest::keyClick(other, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(otherPressed, 2);
    EXPECT_EQ(okPressed, 0);
    // A held key presses once.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(other, &repeat);
    EXPECT_EQ(otherPressed, 2);

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(okPressed, 1);
}
