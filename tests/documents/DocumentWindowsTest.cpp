/*
 * Drives the print choice window, the document previews, the colour window and the main window's
 * print commands as a user would, checking layout, captions, keys and what reaches the printer.
 * Each modal window is handled by a callback registered with onNextModal before the call that
 * opens it, and nested callbacks handle windows opened from inside another. The fixture wires one
 * SlipSession, a scripted prompter, printer service, file dialogs and in-memory settings into one
 * PreviewOpener. A test can therefore change the slip or settings while a window is open and see
 * the effect on the next print. Prompts must be queued on the prompter before the action that
 * raises them.
 */
#include "app/windows/MainWindow.h"
#include "documents/DocumentColour.h"
#include "documents/windows/ItemisedPreviewWindow.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewOpener.h"
#include "platform/Twips.h"
#include "slip/SlipSession.h"
#include "tests/documents/PdfTools.h"
#include "tests/support/AccessibleBoxes.h"
#include "tests/support/ChildNamed.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NextModal.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrinterService.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace documents;
using namespace documentstest;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::SlipField;
using testsupport::onNextModal;

namespace {

// The kinds with an itemised preview; each is expected to be available and to open an
// ItemisedPreviewWindow.
const DocumentKind kItemised[] = {DocumentKind::Invoice, DocumentKind::DeliveryNote, DocumentKind::Quotation,
                                  DocumentKind::FreeForm};

// Finds a child widget by object name; the type defaults to QPushButton because most lookups are
// buttons.
template <typename T = QPushButton> T* control(QWidget* window, const QString& name) {
    return testsupport::childNamed<T>(window, name);
}

// Does nothing when no button has that name.
void click(QWidget* window, const QString& name) {
    if (auto* button = control<QAbstractButton>(window, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// A window counts as fixed when its minimum and maximum sizes match and it offers neither a
// maximise nor a minimise button.
bool isFixed(QWidget* window) {
    return window->minimumSize() == window->maximumSize() &&
           !(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
}

class DocumentWindowsTest : public ::testing::Test {
protected:
    // Loading with an empty path must succeed. The parent is shown at a set size and place so that
    // centring checks have a stable reference.
    DocumentWindowsTest() {
        EXPECT_TRUE(session.load(QString()));
        parent.setFixedSize(800, 640);
        parent.move(100, 50);
        parent.show();
    }

    // One line with an amount: the calculation finds a total.
    void fillSlip() {
        session.slip().setText(SlipField::発行先, "株式会社一番");
        session.slip().setText(slip::数量(1), "3");
        session.slip().setText(slip::単価(1), "1200");
    }

    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedPrinterService printers;
    testsupport::ScriptedFileDialogs fileDialogs;
    // The session takes the prompter and settings, and the opener takes the session; members are
    // built in declaration order, so this order must stay.
    slip::SlipSession session{prompter, settings};
    PreviewOpener opener{PreviewContext{session, printers, fileDialogs}};
    QWidget parent;
};

// The notice each print command shows when the slip has nothing to print.
const QString kNoData = "有効なデータが入力されていないと印刷することはできません。データを入力して下さい";

} // namespace

TEST_F(DocumentWindowsTest, PrintSelectOffersEachDocumentThatHasAWindow) {
    bool checked = false;
    onNextModal([&](QWidget* window) {
        EXPECT_EQ(window->objectName(), "PrintSelect");
        EXPECT_EQ(window->windowTitle(), "印刷する形式");
        EXPECT_EQ(window->size(), QSize(349, 499));
        EXPECT_TRUE(isFixed(window));
        EXPECT_EQ(window->parentWidget(), &parent);
        // Frame centres may differ by at most two pixels in Manhattan distance.
        EXPECT_LE((window->frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(), 2);
        EXPECT_EQ(control<QLabel>(window, "Label1")->text(), "印刷プレビューを表示し、印刷します。");
        EXPECT_EQ(control<QLabel>(window, "Label1")->pos(), QPoint(8, 8));
        EXPECT_EQ(control<QLabel>(window, "Label2")->text(),
                  "以下のボタンを押すと、各書類の印刷プレビューを表示できます。");
        EXPECT_EQ(control<QLabel>(window, "Label2")->pos(), QPoint(8, 32));
        for (DocumentKind kind : kAllDocumentKinds) {
            const DocumentKindInfo& info = kindInfo(kind);
            QPushButton* button = control(window, info.selectButton);
            EXPECT_EQ(button->text(), info.selectCaption);
            // Buttons form one column, each 720 twips below the previous, so a button's height on
            // the window follows its kind's value in DocumentKind.
            EXPECT_EQ(button->geometry(), platform::twipRect(1320, 1440 + 720 * int(kind), 2295, 495));
            // Only kinds that PreviewOpener reports as available are enabled.
            EXPECT_EQ(button->isEnabled(), PreviewOpener::available(kind)) << info.previewName;
        }
        EXPECT_EQ(control(window, "Command5")->text(), "閉じる (&Close)");
        EXPECT_EQ(control(window, "Command5")->pos(), QPoint(88, 448));
        checked = true;
        click(window, "Command5");
    });
    opener.openPrintSelect(&parent);
    EXPECT_TRUE(checked);
    // After the window closes, the four itemised kinds must all be available.
    for (DocumentKind kind : kItemised)
        EXPECT_TRUE(PreviewOpener::available(kind));
}

// Escape closes the choice as its 閉じる does, wherever the focus is in it.
TEST_F(DocumentWindowsTest, EscapeClosesPrintSelect) {
    bool stayed = false;
    onNextModal([&](QWidget* select) {
        // Escape goes to the focused child, or to the window when nothing has focus.
        QWidget* focused = select->focusWidget() ? select->focusWidget() : select;
        QTest::keyClick(focused, Qt::Key_Escape);
        // Runs once the event loop turns again. If the window is still the active modal after
        // Escape, this is recorded and the window is closed with 閉じる, so openPrintSelect returns
        // and the test fails rather than hangs.
        QTimer::singleShot(0, [&, select] {
            if (QApplication::activeModalWidget() == select) {
                stayed = true;
                click(select, "Command5");
            }
        });
    });
    opener.openPrintSelect(&parent);
    EXPECT_FALSE(stayed);
}

// A document button opens the preview over the choice, which stays open after it.
TEST_F(DocumentWindowsTest, PrintSelectOpensEachPreviewOverItself) {
    QStringList opened;
    onNextModal([&](QWidget* select) {
        for (DocumentKind kind : kAllDocumentKinds) {
            // Registered before each click so that the preview opened by that click is caught;
            // Command2 closes it and returns control to the choice.
            onNextModal([&](QWidget* preview) {
                opened << preview->objectName();
                EXPECT_EQ(preview->parentWidget(), select);
                click(preview, "Command2");
            });
            click(select, kindInfo(kind).selectButton);
            // With the preview closed, the choice window is the active modal again, so it did not
            // close with the preview.
            EXPECT_EQ(QApplication::activeModalWidget(), select);
        }
        click(select, "Command5");
    });
    opener.openPrintSelect(&parent);
    EXPECT_EQ(opened,
              QStringList({"請求書", "納品書", "見積書", "領収書", "入金伝票", "出金伝票", "自由印刷"}));
}

// Enter on a focused document button opens its preview; each preview's boxes have names
// and its page, a picture to a screen reader, describes the document.
TEST_F(DocumentWindowsTest, EnterOpensEachPreviewWhosePageDescribesTheDocument) {
    fillSlip();
    QStringList described;
    onNextModal([&](QWidget* select) {
        EXPECT_EQ(testsupport::expectNamedBoxes(select), 0);
        for (DocumentKind kind : kAllDocumentKinds) {
            onNextModal([&](QWidget* preview) {
                testsupport::expectNamedBoxes(preview);
                auto* page = preview->findChild<PageView*>();
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(page->accessibleName(), "書類のページ");
                // Only the text before the first 、 is kept: the kind and the recipient line.
                described << page->accessibleDescription().section(u'、', 0, 0);
                click(preview, "Command2");
            });
            QPushButton* button = control(select, kindInfo(kind).selectButton);
            button->setFocus();
            // Return is sent to the focused button, so this checks keyboard activation, not a
            // click.
            QTest::keyClick(button, Qt::Key_Return);
        }
        click(select, "Command5");
    });
    opener.openPrintSelect(&parent);
    // Deposit and payment slips label the recipient 入金先 and 出金先; the other kinds use 発行先.
    EXPECT_EQ(described, QStringList({"請求書。発行先 株式会社一番", "納品書。発行先 株式会社一番",
                                      "見積書。発行先 株式会社一番", "領収書。発行先 株式会社一番",
                                      "入金伝票。入金先 株式会社一番", "出金伝票。出金先 株式会社一番",
                                      "自由印刷。発行先 株式会社一番"}));
}

TEST_F(DocumentWindowsTest, PreviewsAreFixedCentredAndCarryTheirButtons) {
    fillSlip();
    const QMap<DocumentKind, QString> titles = {
        {DocumentKind::Invoice, "印刷プレビュー - 請求書"},
        {DocumentKind::DeliveryNote, "印刷プレビュー - 納品書"},
        {DocumentKind::Quotation, "印刷プレビュー - 見積書"},
        {DocumentKind::FreeForm, "印刷プレビュー - 自由印刷"},
    };
    for (DocumentKind kind : kItemised) {
        bool checked = false;
        onNextModal([&](QWidget* window) {
            auto* preview = qobject_cast<ItemisedPreviewWindow*>(window);
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->objectName(), kindInfo(kind).previewName);
            EXPECT_EQ(preview->windowTitle(), titles.value(kind));
            EXPECT_TRUE(isFixed(preview));
            EXPECT_EQ(preview->width(), 581); // 8715 twips
            EXPECT_GE(preview->height(), 691);
            EXPECT_LE(preview->height(), 709);
            // The window is exactly the size of its page view.
            EXPECT_EQ(preview->size(), preview->view()->size());
            EXPECT_LE((preview->frameGeometry().center() - parent.frameGeometry().center()).manhattanLength(),
                      2);
            EXPECT_EQ(control(preview, "Command1")->text(), "印刷(&Print)");
            EXPECT_EQ(control(preview, "Command2")->text(), "閉じる(&Close)");
            EXPECT_EQ(control(preview, "Color_Mod")->text(), "色変更 (&C)");
            // The hole-punch guide is on screen; it is not part of what prints (see the print tests).
            const PageItem* guide = preview->view()->page().find("Label25");
            ASSERT_NE(guide, nullptr);
            EXPECT_EQ(guide->text,
                      "伝票に穴をあける際にはこの位置に開けてください（この行は印刷されません）");
            checked = true;
            click(preview, "Command2");
        });
        // A new callback per kind, since each one handles only the next modal window.
        opener.openPreview(kind, &parent);
        EXPECT_TRUE(checked) << kindInfo(kind).previewName;
    }
}

// 色変更 (&C) and 閉じる(&Close) keep their captions; Alt+C belongs to 色変更 alone
// (two buttons sharing it would only move the focus), and Escape closes the preview.
TEST_F(DocumentWindowsTest, AltCChangesTheColourAndEscapeCloses) {
    fillSlip();
    const DocumentKind withColours[] = {DocumentKind::Invoice,     DocumentKind::DeliveryNote,
                                        DocumentKind::Quotation,   DocumentKind::FreeForm,
                                        DocumentKind::DepositSlip, DocumentKind::PaymentSlip};
    // Every button whose shortcut is Alt+C is collected; only Color_Mod may have it.
    const QKeySequence altC(Qt::ALT | Qt::Key_C);
    for (DocumentKind kind : withColours) {
        SCOPED_TRACE(kindInfo(kind).previewName.toStdString());
        QStringList withAltC;
        bool checked = false;
        onNextModal([&](QWidget* preview) {
            EXPECT_EQ(control(preview, "Color_Mod")->text(), "色変更 (&C)");
            EXPECT_EQ(control(preview, "Command2")->text(), "閉じる(&Close)");
            for (QPushButton* button : preview->findChildren<QPushButton*>())
                if (button->shortcut() == altC)
                    withAltC << button->objectName();
            checked = true;
            // Escape is sent to the preview itself, after which no modal window may remain.
            QTest::keyClick(preview, Qt::Key_Escape);
        });
        opener.openPreview(kind, &parent);
        EXPECT_TRUE(checked);
        EXPECT_EQ(withAltC, QStringList{"Color_Mod"});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Escape closed the preview";
    }
}

// Cancel in the printer dialog prints nothing and leaves the preview as it was; Print
// twice prints the slip of each moment.
TEST_F(DocumentWindowsTest, PrintFromThePreviewBuildsThePageEachTime) {
    fillSlip();
    onNextModal([&](QWidget* preview) {
        // The dialog is refused first: no PDF appears and the preview stays open.
        printers.expectDialog("印刷", platform::kPrinterDialogOptions, false);
        click(preview, "Command1");
        EXPECT_FALSE(QFileInfo::exists(printers.pdfPath()));
        EXPECT_TRUE(preview->isVisible());

        printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
        click(preview, "Command1");
        const QString first = pdfText(printers.pdfPath());
        EXPECT_TRUE(first.contains("株式会社一番"));
        EXPECT_FALSE(first.contains("穴をあける")) << "the hole-punch guide is for the screen only";
        EXPECT_EQ(pdfInfo(printers.pdfPath(), "Pages"), "1");

        // The slip changes while the preview is open; the next print must carry the new recipient,
        // because Print builds the page again.
        session.slip().setText(SlipField::発行先, "二番商事");
        printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
        click(preview, "Command1");
        EXPECT_TRUE(pdfText(printers.pdfPath()).contains("二番商事"));
        EXPECT_TRUE(preview->isVisible());
        EXPECT_TRUE(control(preview, "Command1")->isVisible());
        click(preview, "Command2");
    });
    opener.openPreview(DocumentKind::FreeForm, &parent);
}

TEST_F(DocumentWindowsTest, ColourWindowLayoutAndItsRefusalOfColourCodes) {
    bool checked = false;
    onNextModal([&](QWidget* preview) {
        onNextModal([&](QWidget* window) {
            EXPECT_EQ(window->objectName(), "Color_Mod1");
            EXPECT_EQ(window->windowTitle(), "色変更");
            EXPECT_EQ(window->size(), QSize(281, 247));
            EXPECT_TRUE(isFixed(window));
            EXPECT_EQ(window->parentWidget(), preview);
            const QRect screen = window->screen()->availableGeometry();
            // Centred on the screen's available area, not on the preview that is its parent.
            EXPECT_LE((QRect(window->pos(), window->size()).center() - screen.center()).manhattanLength(), 2);
            const auto option1 = control<QRadioButton>(window, "Option1");
            const auto option2 = control<QRadioButton>(window, "Option2");
            const auto text1 = control<QLineEdit>(window, "Text1");
            const auto command1 = control(window, "Command1");
            // The state expected on opening and again after the refused switch: preset colours
            // chosen, the code field and OK disabled, and every preset button enabled.
            const auto presetState = [&] {
                EXPECT_TRUE(option1->isChecked());
                EXPECT_FALSE(option2->isChecked());
                EXPECT_FALSE(text1->isEnabled());
                EXPECT_FALSE(command1->isEnabled());
                for (const PresetColour& preset : presetColours())
                    EXPECT_TRUE(control(window, preset.button)->isEnabled());
            };
            EXPECT_EQ(option1->text(), "定型色選択");
            EXPECT_EQ(option1->geometry(), QRect(16, 16, 89, 17));
            EXPECT_EQ(option2->text(), "色コード入力");
            EXPECT_EQ(option2->geometry(), QRect(16, 112, 105, 17));
            EXPECT_EQ(text1->geometry(), QRect(72, 136, 105, 25));
            // The code field's base colour equals the button colour.
            EXPECT_EQ(text1->palette().color(QPalette::Base), text1->palette().color(QPalette::Button));
            EXPECT_EQ(command1->text(), "OK (&O)");
            EXPECT_EQ(control(window, "Command2")->text(), "閉じる (&Close)");
            EXPECT_EQ(control(window, "Command2")->geometry(), QRect(88, 208, 97, 25));
            // Preset buttons lie in a row from x 72, each 25 pixels square and 32 apart, captioned
            // with their own object names.
            int left = 72;
            for (const PresetColour& preset : presetColours()) {
                EXPECT_EQ(control(window, preset.button)->text(), preset.button);
                EXPECT_EQ(control(window, preset.button)->geometry(), QRect(left, 40, 25, 25));
                left += 32;
            }
            presetState();

            // Choosing colour-code entry raises an error notice and puts the window back into the
            // preset state.
            prompter.expectNotice("このバージョンではこの機能は利用できません。", MessageIcon::Error,
                                  "無効な指令");
            click(window, "Option2");
            EXPECT_TRUE(prompter.done());
            presetState();

            // Close stores nothing and says nothing.
            click(window, "Command2");
            EXPECT_FALSE(window->isVisible());
            checked = true;
        });
        click(preview, "Color_Mod");
        // Opening the colour window from the delivery note's preview sets Color_Mode to that
        // kind's settings key.
        EXPECT_EQ(session.vars().Color_Mode, "Nouhin_Color");
        click(preview, "Command2");
    });
    opener.openPreview(DocumentKind::DeliveryNote, &parent);
    EXPECT_TRUE(checked);
    EXPECT_EQ(settings.read("perido", "setting", "Nouhin_Color"), "");
}

// A colour chosen while the preview is open is used by the next Print; the open
// preview keeps the colour it was built with until it is opened again.
TEST_F(DocumentWindowsTest, AColourChosenWithThePreviewOpenReachesPaperButNotThePreview) {
    fillSlip();
    onNextModal([&](QWidget* window) {
        auto* preview = qobject_cast<ItemisedPreviewWindow*>(window);
        ASSERT_NE(preview, nullptr);
        onNextModal([&](QWidget* colours) {
            // Picking a preset stores it at once, closes the colour window and tells the user the
            // preview shows it only after it is reopened.
            prompter.expectNotice("変更を有効にするには、印刷プレビューを一度閉じて下さい。",
                                  MessageIcon::Information, "色変更");
            click(colours, "青");
            EXPECT_FALSE(colours->isVisible());
        });
        click(preview, "Color_Mod");
        // 青 is stored under the invoice's key as the same value the printing test stores to get
        // blue output.
        EXPECT_EQ(settings.read("perido", "setting", "Seikyu_Color"), "16711680");
        // The open preview still shows no blue, since it keeps the page built when it opened.
        EXPECT_EQ(bluePixels(preview->view()->grab().toImage()), 0);

        printers.expectDialog("印刷", platform::kPrinterDialogOptions, true);
        click(preview, "Command1");
        // Print builds the page again with the stored colour, so the PDF has blue.
        EXPECT_GT(bluePixels(rasterise(printers.pdfPath())), 1000);
        EXPECT_EQ(bluePixels(preview->view()->grab().toImage()), 0);
        click(preview, "Command2");
    });
    opener.openPreview(DocumentKind::Invoice, &parent);

    // Opened again, the preview shows the new colour.
    onNextModal([&](QWidget* window) {
        auto* preview = qobject_cast<ItemisedPreviewWindow*>(window);
        EXPECT_GT(bluePixels(preview->view()->grab().toImage()), 100);
        click(preview, "Command2");
    });
    opener.openPreview(DocumentKind::Invoice, &parent);
}

namespace {

// The main window's print commands, each behind the calculation and its check.
class MainWindowPrintTest : public DocumentWindowsTest {
protected:
    MainWindowPrintTest() { window.show(); }

    // Names ending in ボタン are buttons clicked on the window; all others are QActions triggered by
    // object name.
    void trigger(const QString& command) {
        if (command.endsWith("ボタン"))
            click(&window, command);
        else
            testsupport::childNamed<QAction>(&window, command)->trigger();
    }

    // The two general print commands plus the menu item of each kind whose preview is available.
    QStringList commands() const {
        QStringList all = {"印刷ボタン", "印刷メニュー"};
        for (DocumentKind kind : kAllDocumentKinds)
            if (PreviewOpener::available(kind))
                all << kindInfo(kind).menuItem;
        return all;
    }

    app::MainWindow window{session, fileDialogs, printers};
};

} // namespace

TEST_F(MainWindowPrintTest, WithoutAnAmountNothingOpens) {
    for (const QString& command : commands()) {
        // No window may open; each command must show only the no-data notice.
        testsupport::NoModalExpected none;
        prompter.expectNotice(kNoData, MessageIcon::Information, "印刷");
        trigger(command);
        EXPECT_TRUE(prompter.done()) << command.toStdString();
    }
}

TEST_F(MainWindowPrintTest, AStoppedCalculationOpensNothingAndSaysNothingMore) {
    fillSlip();
    // Month 13 makes the calculation ask whether to go on; answering No stops the command.
    session.slip().setText(SlipField::月, "13");
    session.slip().setText(SlipField::日, "1");
    for (const QString& command : commands()) {
        {
            testsupport::NoModalExpected none;
            prompter.expect("月又は日におかしい数値が指定されています。続行しますか？", MessageIcon::Warning,
                            MessageButtons::YesNo, MessageAnswer::No);
            trigger(command);
        }
        // calcCancelled is back to 0 once the stopped command ends.
        EXPECT_EQ(session.vars().calcCancelled, 0);
        // The next command checks again from the start; going on opens the window.
        prompter.expect("月又は日におかしい数値が指定されています。続行しますか？", MessageIcon::Warning,
                        MessageButtons::YesNo, MessageAnswer::Yes);
        QString opened;
        onNextModal([&](QWidget* modal) {
            opened = modal->objectName();
            modal->close();
        });
        trigger(command);
        // The general commands open PrintSelect; a kind's menu item opens the window whose object
        // name is the item's name with its last characters cut off, as many as メニュー has.
        EXPECT_EQ(opened, command == "印刷ボタン" || command == "印刷メニュー"
                              ? QString("PrintSelect")
                              : command.left(command.size() - QString("メニュー").size()))
            << command.toStdString();
    }
}

TEST_F(MainWindowPrintTest, DocumentsWithoutAWindowYetStayGreyed) {
    // Each kind's menu item is enabled exactly when its preview is available, while the general
    // print commands stay enabled.
    for (DocumentKind kind : kAllDocumentKinds)
        EXPECT_EQ(testsupport::childNamed<QAction>(&window, kindInfo(kind).menuItem)->isEnabled(),
                  PreviewOpener::available(kind));
    EXPECT_TRUE(testsupport::childNamed<QAction>(&window, "印刷メニュー")->isEnabled());
    EXPECT_TRUE(control(&window, "印刷ボタン")->isEnabled());
}
