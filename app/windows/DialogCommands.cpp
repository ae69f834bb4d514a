#include "app/windows/DialogCommands.h"

#include "app/IssuerEditor.h"
#include "app/RemarksEditor.h"
#include "app/windows/AboutWindow.h"
#include "app/windows/IssuerDialog.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RemarksDialog.h"
#include "slip/SlipSession.h"

namespace app {

DialogCommands::DialogCommands(MainWindow& window, slip::SlipSession& session,
                               platform::FileDialogs& fileDialogs, platform::Shell& shell,
                               const QString& applicationFolder, const LinkAddresses& addresses)
    : QObject(&window), window_(window), session_(session),
      help_(session.prompter(), fileDialogs, shell, applicationFolder, addresses) {
    window.setCommand(QStringLiteral("発行者情報メニュー"), QStringLiteral("Command1"),
                      [this] { 発行者情報(); });
    window.setCommand(QString(), QStringLiteral("Command2"), [this] { 備考欄の編集(); });
    window.setCommand(QStringLiteral("ヘルプメニュー"), QStringLiteral("ヘルプボタン"), [this] { ヘルプ(); });
    window.setCommand(QStringLiteral("公式webアクセス"), QString(), [this] { help_.公式webアクセス(); });
    window.setCommand(QStringLiteral("電子メール送る"), QString(), [this] { help_.電子メール送る(); });
    window.setCommand(QStringLiteral("製品情報メニュー"), QString(), [this] { 製品情報(); });
}

void DialogCommands::備考欄の編集() {
    RemarksEditor editor(session_.slip());
    RemarksDialog dialog(editor, &window_);
    dialog.exec();
}

void DialogCommands::発行者情報() {
    IssuerEditor editor(session_.slip(), session_.settings(), session_.prompter());
    IssuerDialog dialog(editor, &window_);
    dialog.exec();
}

void DialogCommands::ヘルプ() {
    help_.ヘルプ();
}

void DialogCommands::製品情報() {
    AboutWindow about(help_, &window_);
    about.exec();
}

} // namespace app
