/*
 * Drives the Qt-backed file dialog and message box wrappers through real modal dialogs.
 * onNextModal is given a callback that inspects and closes the next modal widget, and each one is
 * registered before the wrapper call that opens it. The tests cover the conversion of a
 * pipe-separated description|pattern list into Qt's "name (patterns)" filters, how a
 * FileDialogRequest shapes a QFileDialog and what each way of closing returns, and how
 * MessageBoxPrompter maps icons, buttons, titles and line breaks.
 */
#include "platform/windows/MessageBoxPrompter.h"
#include "platform/windows/QtFileDialogs.h"
#include "tests/support/NextModal.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

using testsupport::onNextModal;

TEST(QtFileDialogs, FiltersInQtForm) {
    // Each description|pattern pair becomes one Qt filter, and semicolons in a pattern become
    // spaces. For example, "すべて|*.*" gives "すべて (*.*)". The full-width parenthesis inside a
    // description is kept as it is.
    EXPECT_EQ(QtFileDialogs::qtFilters("伝票ファイル（*.prf)|*.prf"),
              QStringList{"伝票ファイル（*.prf) (*.prf)"});
    EXPECT_EQ(QtFileDialogs::qtFilters("画像ファイル（bmp/jpg/jpeg/gif)|*.bmp;*.jpg;*jpeg;*.gif|すべて|*.*"),
              QStringList({"画像ファイル（bmp/jpg/jpeg/gif) (*.bmp *.jpg *jpeg *.gif)", "すべて (*.*)"}));
}

TEST(QtFileDialogs, TheDialogFollowsTheRequest) {
    QTemporaryDir dir;
    const QString initial = dir.filePath("無題.prf");
    // The fields are positional: title, filter string, initial file name, default suffix, flags
    // and reportCancel, as the assignments to fileName, flags and reportCancel below confirm.
    FileDialogRequest request{"保存", "伝票ファイル（*.prf)|*.prf", initial, "prf", 32774, true};
    QtFileDialogs dialogs;

    onNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "保存");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"伝票ファイル（*.prf) (*.prf)"});
        EXPECT_EQ(dialog->defaultSuffix(), "prf");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // saveFile leaves Qt's overwrite confirmation on.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->reject();
    });
    // With reportCancel set, rejecting the dialog gives nullopt, which is distinct from the empty
    // string returned further down.
    EXPECT_EQ(dialogs.saveFile(request), std::nullopt);

    // Without cancel reporting, cancelling hands back the initial name.
    request.reportCancel = false;
    request.fileName.clear();
    request.flags = HideReadOnlyBox;
    onNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // With reportCancel off, a cancel returns an engaged optional holding the initial name.
    // fileName was cleared just above, so that name is the empty string.
    EXPECT_EQ(dialogs.openFile(request), std::optional<QString>(QString()));

    // A name typed without extension gets the default one.
    request.reportCancel = true;
    onNextModal([&dir](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        dialog->selectFile(dir.filePath("請求"));
        // The selected name "請求" has no extension, so the expected result shows the default suffix
        // "prf" appended.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(dialogs.saveFile(request), std::optional<QString>(dir.filePath("請求.prf")));
}

TEST(MessageBoxPrompter, ShowsTextIconButtonsAndTitle) {
    MessageBoxPrompter prompter;
    const struct {
        MessageIcon icon;
        MessageButtons buttons;
        QString title;
        QMessageBox::Icon boxIcon;
        QMessageBox::StandardButtons boxButtons;
        QMessageBox::StandardButton press;
        MessageAnswer answer;
    } cases[] = {
        {MessageIcon::Warning, MessageButtons::YesNoCancel, "", QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, MessageAnswer::No},
        {MessageIcon::Error, MessageButtons::YesNo, "警告 - ペリド", QMessageBox::Critical,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageIcon::None, MessageButtons::Ok, "", QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageIcon::Information, MessageButtons::Ok, "ファイル保存完了", QMessageBox::Information,
         QMessageBox::Ok, QMessageBox::Ok, MessageAnswer::Ok},
    };
    for (const auto& c : cases) {
        onNextModal([&c](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            // ask is given "\r\r" and the box shows "\n\n", so each carriage return becomes a line
            // feed.
            EXPECT_EQ(box->text(), "一行目\n\n二行目");
            EXPECT_EQ(box->icon(), c.boxIcon);
            EXPECT_EQ(box->standardButtons(), c.boxButtons);
            // An empty title falls back to the program's name; a non-empty title is shown
            // unchanged.
            EXPECT_EQ(box->windowTitle(), c.title.isEmpty() ? QStringLiteral("ペリド") : c.title);
            // Clicking the chosen standard button closes the box. ask must turn that button into
            // the matching MessageAnswer, e.g. QMessageBox::No into MessageAnswer::No.
            box->button(c.press)->click();
        });
        EXPECT_EQ(prompter.ask("一行目\r\r二行目", c.icon, c.buttons, c.title), c.answer);
    }
}
