#include "platform/Cp932Validator.h"
#include "tests/support/TypeText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using platform::Cp932Validator;

namespace {

QLineEdit* limitedBox(QLineEdit& box, int maxBytes) {
    box.setValidator(new Cp932Validator(maxBytes, &box));
    return &box;
}

} // namespace

// Undo brings back a text that was there, over the limit or not; the limit then
// holds for the next key as before.
TEST(Cp932Validator, UndoBringsBackAWrittenTextWhole) {
    QLineEdit box;
    limitedBox(box, 4);
    box.setText(QStringLiteral("あいうえ"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Home); // a step of its own to undo
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("あい"));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("あいう"));
    testsupport::typeText(&box, QStringLiteral("a"));
    EXPECT_EQ(box.text(), QStringLiteral("あいう"));
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("あいうえ"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    testsupport::typeText(&box, QStringLiteral("bcdef"));
    EXPECT_EQ(box.text(), QStringLiteral("bcde"));
}

// The pass-phrase boxes hide their text; what fits is kept there as well.
TEST(Cp932Validator, PasswordBoxesKeepWhatFits) {
    QLineEdit box;
    limitedBox(box, 5);
    box.setEchoMode(QLineEdit::Password);
    QGuiApplication::clipboard()->setText(QStringLiteral("abcあい"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("abcあ"));
    testsupport::typeText(&box, QStringLiteral("d"));
    EXPECT_EQ(box.text(), QStringLiteral("abcあ"));
}
