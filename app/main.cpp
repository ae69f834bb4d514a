#include "app/RecoveryOffer.h"
#include "app/StartupChecks.h"
#include "app/windows/DialogCommands.h"
#include "app/windows/LedgerCommands.h"
#include "app/windows/MainWindow.h"
#include "files/RecoveryFile.h"
#include "files/SlipRecovery.h"
#include "platform/CommandLine.h"
#include "platform/DesktopShell.h"
#include "platform/IniSettingsStore.h"
#include "platform/InstanceLock.h"
#include "platform/Japanese.h"
#include "platform/MessageBoxPrompter.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtPrinterService.h"
#include "slip/SlipSession.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTranslator>

namespace {

// Qt's own buttons and dialogs in Japanese, the layouts' font names mapped to the IPA
// fonts of this desktop, and the windows' own font.
void installJapanese(QApplication& application, QTranslator& translator) {
    platform::installJapanese(application, translator);
    // The windows name the IPA font itself: resolving a substituted name costs start-up time.
    application.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("perido"));
    QTranslator translator;
    installJapanese(application, translator);

    platform::MessageBoxPrompter prompter;
    platform::InstanceLock lock;
    const bool anotherInstance = !lock.acquire();
    const QSize screen =
        application.primaryScreen()->size() * application.primaryScreen()->devicePixelRatio();
    if (!app::passStartupChecks(prompter, anotherInstance, screen.width(), screen.height()))
        return 0;

    platform::IniSettingsStore settings(platform::IniSettingsStore::defaultFolder());
    platform::QtFileDialogs fileDialogs;
    platform::QtPrinterService printers;
    platform::DesktopShell shell;
    slip::SlipSession session(prompter, settings);
    app::MainWindow window(session, fileDialogs, printers);
    new app::DialogCommands(window, session, fileDialogs, shell, QCoreApplication::applicationDirPath());
    new app::LedgerCommands(window, session, fileDialogs, shell);
    // A copy of the unsaved slip for the next start, should this run not end normally.
    files::RecoveryFile recoveryFile;
    files::SlipRecovery recovery(session.slip(), session.vars(), recoveryFile);
    const auto offerRecovery = [&] {
        app::offerRecovery(session, recoveryFile);
        recovery.watch();
    };
    if (!session.load(platform::commandLineText(application.arguments()), offerRecovery))
        return 0;
    window.show();
    const int status = application.exec();
    recovery.discard();
    return status;
}
