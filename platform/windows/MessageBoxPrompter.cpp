/*
 * Shows a prompt as a modal QMessageBox over the active window, mapping the prompter's icons and
 * button sets to Qt's and the clicked button back to an answer.
 */
#include "platform/windows/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    // No icon, and any value outside the listed ones, gives a box without an icon.
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageAnswer MessageBoxPrompter::ask(const QString& text, MessageIcon icon, MessageButtons buttons,
                                      const QString& title) {
    // CRLF is turned into one line feed before lone carriage returns are, so a Windows line break
    // gives one break, not two.
    QString shown = text;
    // A carriage return breaks the line as a line feed does.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(boxIcon(icon), resolvedTitle(title), shown, boxButtons(buttons),
                    QApplication::activeWindow());
    // Plain text, so a message holding < or & is shown as written, not read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    // For an Ok box every way of closing answers Ok; a Yes/No/Cancel box closed without a button
    // answers Cancel.
    default:
        // Escape on a Yes/No box closes it without an answer; take it as No.
        return buttons == MessageButtons::Ok      ? MessageAnswer::Ok
               : buttons == MessageButtons::YesNo ? MessageAnswer::No
                                                  : MessageAnswer::Cancel;
    }
}

} // namespace platform
