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
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/Japanese.h"
#include "platform/windows/MessageBoxPrompter.h"
#include "platform/windows/QtFileDialogs.h"
#include "platform/windows/QtPrinterService.h"
#include "slip/SlipSession.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QScreen>
#include <QTranslator>
#include <cstdio>

namespace {

// Qt's own buttons and dialogs in Japanese, the layouts' font names mapped to the IPA
// fonts of this desktop, and the windows' own font.
void installJapanese(QApplication& application, QTranslator& translator) {
    platform::installJapanese(application, translator);
    // The windows name the IPA font itself: resolving a substituted name costs start-up time.
    application.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
}

// What a start while another instance runs hands over: the file named on the command
// line as an absolute path (the running instance has its own working folder), or
// nothing, which only brings the running window forward.
QString pathToHandOver(const QString& commandLine) {
    if (commandLine.isEmpty() || commandLine == QLatin1String("/?") || commandLine == QLatin1String("-?") ||
        commandLine == QLatin1String("?"))
        return QString();
    return QDir::current().absoluteFilePath(commandLine);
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
    const QString commandLine = platform::commandLineText(application.arguments());
    // A double-click in the file manager while the program runs reaches the open window;
    // only when that instance does not answer is the start refused.
    if (anotherInstance && platform::InstanceChannel::handOver(pathToHandOver(commandLine)))
        return 0;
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
    recovery.tellFailuresTo(prompter);
    const auto offerRecovery = [&] {
        app::offerRecovery(session, recoveryFile);
        recovery.watch();
    };
    platform::InstanceChannel channel;
    const platform::InstanceChannel::ListenResult listening =
        channel.listen([&window](const QString& path) { window.openHandedFile(path); });
    if (!listening.ok)
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("perido: 後から開くファイルを受け取る口を作れませんでした (%1): %2")
                         .arg(channel.socketPath(), listening.reason)
                         .toLocal8Bit()
                         .constData());
    if (!session.load(commandLine, offerRecovery))
        return 0;
    window.show();
    const int status = application.exec();
    recovery.discard();
    return status;
}
