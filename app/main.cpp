#include "app/SlipSession.h"
#include "app/windows/MainWindow.h"
#include "platform/CommandLine.h"
#include "platform/IniSettingsStore.h"
#include "platform/MessageBoxPrompter.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::MessageBoxPrompter prompter;
    platform::IniSettingsStore settings(platform::IniSettingsStore::defaultFolder());
    app::SlipSession session(prompter, settings);
    app::MainWindow window(session);
    if (!session.load(platform::commandLineText(application.arguments())))
        return 0;
    window.show();
    return application.exec();
}
