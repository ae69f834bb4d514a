/*
 * Wires the main window's menu entries and table buttons to commands, each of which runs a modal
 * dialog on the window and returns once it closes. The remarks, issuer and payment commands build
 * an editor over the session's slip on the stack for each call, so every opening starts from the
 * slip as it is then. Help, the two links and the product information window go through the owned
 * HelpCommands.
 */
#include "app/windows/DialogCommands.h"

#include "app/IssuerEditor.h"
#include "app/PaymentDetailsEditor.h"
#include "app/RemarksEditor.h"
#include "app/windows/AboutWindow.h"
#include "app/windows/IssuerDialog.h"
#include "app/windows/MainMenus.h"
#include "app/windows/MainWindow.h"
#include "app/windows/PaymentDetailsDialog.h"
#include "app/windows/RemarksDialog.h"
#include "app/windows/SlipFieldTable.h"
#include "slip/SlipSession.h"

namespace app {

// Parented to the window, the commands are deleted with it, and the window must already have its
// menus and table when this runs.
DialogCommands::DialogCommands(MainWindow& window, slip::SlipSession& session,
                               platform::FileDialogs& fileDialogs, platform::Shell& shell,
                               const QString& applicationFolder, const LinkAddresses& addresses)
    : QObject(&window), window_(window), session_(session),
      help_(session.prompter(), fileDialogs, shell, applicationFolder, addresses) {
    const MainMenus& menus = window.menus();
    const SlipFieldTable::Buttons& buttons = window.table().buttons();
    // Each command gets a menu entry, a table button or both, with nullptr where it has none:
    // paymentDetails is menu only, 備考欄の編集 button only.
    window.setCommand(menus.issuer, buttons.issuer, [this] { 発行者情報(); });
    window.setCommand(menus.paymentDetails, nullptr, [this] { paymentDetails(); });
    window.setCommand(nullptr, buttons.remarks, [this] { 備考欄の編集(); });
    window.setCommand(menus.help, buttons.help, [this] { ヘルプ(); });
    // The links call help_ directly, with no method of their own here.
    window.setCommand(menus.officialSite, nullptr, [this] { help_.公式webアクセス(); });
    window.setCommand(menus.mailDeveloper, nullptr, [this] { help_.電子メール送る(); });
    window.setCommand(menus.about, nullptr, [this] { 製品情報(); });
}

void DialogCommands::備考欄の編集() {
    RemarksEditor editor(session_.slip());
    // The dialog holds the editor by reference, so the editor is declared first and outlives it.
    RemarksDialog dialog(editor, &window_);
    dialog.exec();
}

void DialogCommands::発行者情報() {
    IssuerEditor editor(session_.slip(), session_.settings(), session_.prompter());
    IssuerDialog dialog(editor, &window_);
    dialog.exec();
}

void DialogCommands::paymentDetails() {
    PaymentDetailsEditor editor(session_.slip(), session_.settings(), session_.prompter());
    PaymentDetailsDialog dialog(editor, &window_);
    dialog.exec();
}

void DialogCommands::ヘルプ() {
    help_.ヘルプ();
}

void DialogCommands::製品情報() {
    // The window gets help_ so that it can offer the developer's links.
    AboutWindow about(help_, &window_);
    about.exec();
}

} // namespace app
