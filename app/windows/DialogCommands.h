#pragma once

#include "app/HelpCommands.h"

#include <QObject>

namespace platform {
class FileDialogs;
class Shell;
} // namespace platform

namespace slip {
class SlipSession;
} // namespace slip

namespace app {

class MainWindow;

// The main window's commands that open the remarks, issuer and payment dialogs, the help
// file, the links and the product information window. Lives as long as the window.
class DialogCommands : public QObject {
    Q_OBJECT
public:
    DialogCommands(MainWindow& window, slip::SlipSession& session, platform::FileDialogs& fileDialogs,
                   platform::Shell& shell, const QString& applicationFolder,
                   const LinkAddresses& addresses = LinkAddresses::ofBuild());

    void 備考欄の編集();
    void 発行者情報();
    // The slip's due date and the bank accounts that today's invoices print.
    void paymentDetails();
    void ヘルプ();
    void 製品情報();
    HelpCommands& help() { return help_; }

private:
    MainWindow& window_;
    slip::SlipSession& session_;
    HelpCommands help_;
};

} // namespace app
