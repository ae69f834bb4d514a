#include "platform/windows/AccessibleNames.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/FocusRingStyle.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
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

// Installed once for the program, Enter presses buttons of windows made later, and
// of buttons added to a window afterwards (a preview's PDF保存), each once.
TEST(AccessibleNamesTest, EnterPressesButtonsOfEveryWindowMadeLater) {
    platform::EnterPressesButton::installOnApplication();
    platform::EnterPressesButton::installOnApplication();
    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    dialog.show();
    auto* save = new QPushButton("PDF保存", &dialog);
    save->setAutoDefault(false);
    save->show();
    int pressed = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++pressed; });
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    // With a modifier, and in a text box, Enter is the window's.
    QTest::keyClick(save, Qt::Key_Return, Qt::ControlModifier);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
}

namespace {

// WCAG's relative luminance and contrast ratio of two colours.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// A window's first focused button shows its ring before any key is pressed, in a colour
// that stands out at 3:1 or more against the window, the button face and their border.
TEST(AccessibleNamesTest, TheFocusedButtonShowsARingAtOnce) {
    platform::FocusRingStyle::installOnApplication();
    QDialog dialog;
    auto* first = new QPushButton("請求書(&1)", &dialog);
    first->setGeometry(10, 10, 120, 30);
    auto* other = new QPushButton("閉じる", &dialog);
    other->setGeometry(10, 50, 120, 30);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    first->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(first->hasFocus());

    const auto ringPixels = [](QWidget* button) {
        const QImage image = button->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) == platform::FocusRingStyle::ringColour();
        return count;
    };
    // At least a 2 px ring around the label, on the focused button only.
    EXPECT_GT(ringPixels(first), 2 * 2 * (first->width() / 2));
    EXPECT_EQ(ringPixels(other), 0);

    const QPalette palette = first->palette();
    for (const QColor& around : {palette.color(QPalette::Window), palette.color(QPalette::Button),
                                 palette.color(QPalette::Mid), palette.color(QPalette::Dark)})
        EXPECT_GE(contrast(platform::FocusRingStyle::ringColour(), around), 3.0)
            << around.name().toStdString();
}
