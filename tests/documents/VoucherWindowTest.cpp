#include "documents/windows/VoucherWindow.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "platform/windows/MessageBoxPrompter.h"
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NextModal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace documents;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Expected text of the question for data past line five; the deposit and payment texts differ only
// in the slip's name.
const QString kExtraLinesDeposit = QStringLiteral(
    "6行目以降にデータが入っています。入金伝票は上5行のみが印刷及び合計計算の対象です。印刷を続行しますか？");
const QString kExtraLinesPayment = QStringLiteral(
    "6行目以降にデータが入っています。出金伝票は上5行のみが印刷及び合計計算の対象です。印刷を続行しますか？");
// The %1 slot receives the names of the too-wide lines and the total, joined as the window joins
// them.
const QString kWideAmounts = QStringLiteral(
    "金額欄は8桁までです。次の金額は8桁を超えるため、金額欄の左にはみ出して印刷されます。\n%1");

class VoucherWindowTest : public ::testing::Test {
protected:
    VoucherWindowTest() {
        session.slip().setText(slip::名称(1), QStringLiteral("事務用品"));
        session.slip().setText(slip::数量(1), QStringLiteral("3"));
        session.slip().setText(slip::単価(1), QStringLiteral("500"));
    }
    // Looks the button up by object name among the controls of the window's page view.
    static QPushButton* button(const VoucherWindow& window, const char* name) {
        return window.view()->control<QPushButton>(QLatin1String(name));
    }

    testsupport::ScriptedPrompter prompter;
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedFileDialogs dialogs;
    testsupport::ScriptedPrinterService printers;
    // Members are initialised in declaration order, so the session must come after the prompter
    // and settings it uses, and the context after the session.
    slip::SlipSession session{prompter, settings};
    PreviewContext context{session, printers, dialogs};
};

TEST_F(VoucherWindowTest, EachKindOpensCentredOnTheScreenWithoutAQuestionForFiveLines) {
    struct Case {
        DocumentKind kind;
        const char* name;
        QSize size;
    };
    for (const Case& c : {Case{DocumentKind::DepositSlip, "入金伝票", QSize(477, 401)},
                          Case{DocumentKind::PaymentSlip, "出金伝票", QSize(479, 406)}}) {
        VoucherWindow window(c.kind, context);
        window.show();
        QTest::qWait(20);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.objectName(), QString::fromUtf8(c.name));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("印刷プレビュー - ") + QString::fromUtf8(c.name));
        // Each kind has its own fixed size: 477 × 401 for deposit, 479 × 406 for payment.
        EXPECT_EQ(window.size(), c.size);
        const QPoint centre = window.screen()->availableGeometry().center();
        // Within the width of the window frame, which is not known before it shows.
        EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 4) << c.name;
        // 合計1 is the page item holding the total.
        EXPECT_EQ(window.view()->page().find(QStringLiteral("合計1"))->text, QStringLiteral("1500"));
        EXPECT_EQ(button(window, "Color_Mod")->text(), QStringLiteral("色変更 (&C)"));
    }
}

TEST_F(VoucherWindowTest, AnsweringNoToTheQuestionAboutLaterLinesClosesTheWindow) {
    session.slip().setText(slip::数量(7), QStringLiteral("2"));
    prompter.expect(kExtraLinesPayment, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
    VoucherWindow window(DocumentKind::PaymentSlip, context);
    // If the No answer failed to close the window, this timer ends exec with 99 instead of
    // Rejected, so the test fails rather than hanging.
    QTimer::singleShot(2000, &window, [&] { window.done(99); }); // a window left open fails below
    EXPECT_EQ(window.exec(), QDialog::Rejected);
}

TEST_F(VoucherWindowTest, TheQuestionComesAgainAfterTheColourWindow) {
    session.slip().setText(slip::名称(7), QStringLiteral("七行目"));
    prompter.expect(kExtraLinesDeposit, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
    VoucherWindow window(DocumentKind::DepositSlip, context);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }));
    QTest::qWait(20);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(prompter.shown().size(), 1);

    // The second expectation is queued only after the first question is answered, so the prompter
    // checks that the question comes again after the colour window.
    prompter.expect(kExtraLinesDeposit, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
    QString colourWindow;
    // onNextModal acts on the colour window once it opens modally, pressing Command2 to close it.
    testsupport::onNextModal([&](QWidget* modal) {
        colourWindow = modal->objectName();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(button(window, "Color_Mod"), Qt::LeftButton);
    EXPECT_EQ(colourWindow, QStringLiteral("Color_Mod1"));
    // For a deposit slip the colour window leaves the session's Color_Mode as nyukin_Color.
    EXPECT_EQ(session.vars().Color_Mode, QStringLiteral("nyukin_Color"));
    // The No answer to the repeated question hides the voucher window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(prompter.shown().size(), 2);
}

// Going to another program and back is no new look at the slip: no question, and the
// voucher the user was looking at stays open.
TEST_F(VoucherWindowTest, ComingBackFromAnotherProgramAsksNothing) {
    session.slip().setText(slip::名称(8), QStringLiteral("八行目"));
    prompter.expect(kExtraLinesPayment, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
    VoucherWindow window(DocumentKind::PaymentSlip, context);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }));
    // Activation must be settled before the test takes it away, or the later checks on it would
    // race the first show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }));

    // Another program takes the activation (no window of this one has it), then gives it back.
    QApplication::setActiveWindow(nullptr);
    QTest::qWait(20);
    ASSERT_FALSE(window.isActiveWindow());
    QApplication::setActiveWindow(&window);
    QTest::qWait(50);
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(window.isVisible());

    // Another window of this program in between asks again.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QTest::qWait(20);
    prompter.expect(kExtraLinesPayment, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
    // Activation returning from another window of this program counts as a fresh look, so the
    // question comes again.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }));
    EXPECT_EQ(prompter.shown().size(), 2);
    EXPECT_TRUE(window.isVisible());
}

// An amount of more than eight digits is told once, naming its lines, when the slip opens.
TEST_F(VoucherWindowTest, AmountsWiderThanTheGridAreToldOnceAtOpening) {
    session.slip().setText(slip::単価(1), QStringLiteral("123456789"));
    session.slip().setText(slip::名称(3), QStringLiteral("三行目"));
    session.slip().setText(slip::数量(3), QStringLiteral("1"));
    session.slip().setText(slip::単価(3), QStringLiteral("-12345678"));
    session.slip().setText(slip::数量(7), QStringLiteral("1"));
    prompter.expectNotice(kWideAmounts.arg(QStringLiteral("1行目、3行目、合計")), MessageIcon::Warning)
        .expect(kExtraLinesDeposit, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
    VoucherWindow window(DocumentKind::DepositSlip, context);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }));
    EXPECT_EQ(window.view()->page().find(QStringLiteral("合計1"))->text, QStringLiteral("370370367"));

    // Back from the colour window only the question about the later lines comes again.
    prompter.expect(kExtraLinesDeposit, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
    testsupport::onNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    });
    QTest::mouseClick(button(window, "Color_Mod"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }));
    QTest::qWait(50);
    // Three messages in all: the notice and the question at opening, and only the question after
    // the colour window.
    EXPECT_EQ(prompter.shown().size(), 3);
    EXPECT_TRUE(window.isVisible());
}

// With real message boxes: the question takes the activation away and gives it back,
// which must not ask again.
TEST_F(VoucherWindowTest, ClosingTheRealQuestionDoesNotAskAgain) {
    platform::MessageBoxPrompter boxes;
    slip::SlipSession realSession(boxes, settings);
    realSession.slip().setText(slip::単価(9), QStringLiteral("100"));
    PreviewContext realContext{realSession, printers, dialogs};
    VoucherWindow window(DocumentKind::DepositSlip, realContext);

    QStringList questions;
    // Every 20 ms the timer answers Yes to whatever message box is the active modal widget and
    // records its text, so any repeated question would appear in the list.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        questions << box->text();
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    answering.start(20);
    window.show();
    // 600 ms leaves time for a second question if closing the box had triggered one.
    QTest::qWait(600);
    answering.stop();
    EXPECT_EQ(questions, QStringList{kExtraLinesDeposit});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isActiveWindow());
}

// A printer dialog that is a real modal window, cancelled by the test.
class DialogPrinterService : public platform::PrinterService {
public:
    // Opens a real modal dialog over the active window, has it rejected at once, and reports the
    // printer dialog as cancelled.
    bool showPrinterDialog(const QString& title, unsigned) override {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(title);
        testsupport::onNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
        dialog.exec();
        return false;
    }
    // Never drawn on here, since the dialog always reports cancel; the scripted service only
    // supplies a device.
    QPagedPaintDevice& printer() override { return unused_.printer(); }
    void setJobTitle(const QString&) override {}

private:
    testsupport::ScriptedPrinterService unused_;
};

TEST_F(VoucherWindowTest, ComingBackFromThePrinterDialogAsksNothing) {
    session.slip().setText(slip::名称(6), QStringLiteral("六行目"));
    DialogPrinterService dialogPrinter;
    PreviewContext printingContext{session, dialogPrinter, dialogs};
    prompter.expect(kExtraLinesPayment, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes);
    VoucherWindow window(DocumentKind::PaymentSlip, printingContext);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.done(); }));

    // Command1 is the print button; the cancelled printer dialog takes the activation and gives it
    // back.
    QTest::mouseClick(button(window, "Command1"), Qt::LeftButton);
    QTest::qWait(50);
    // As a window manager would, hand the activation back once more.
    window.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isActiveWindow());
}

TEST_F(VoucherWindowTest, PrintingShowsTheButtonsAgain) {
    VoucherWindow window(DocumentKind::DepositSlip, context);
    window.show();
    // The scripted printer service expects the 印刷 dialog with these flags and accepts it, so
    // printing goes on to its PDF.
    printers.expectDialog(QStringLiteral("印刷"), 0xC000C, true);
    QTest::mouseClick(button(window, "Command1"), Qt::LeftButton);
    EXPECT_GT(QFileInfo(printers.pdfPath()).size(), 0);
    // All three buttons must be visible again once printing ends.
    for (const char* name : {"Color_Mod", "Command1", "Command2"})
        EXPECT_TRUE(button(window, name)->isVisible()) << name;
    EXPECT_TRUE(window.isVisible());
}

} // namespace
