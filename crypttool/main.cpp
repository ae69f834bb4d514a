// perido-crypt: encrypts a file into an encrypted file or back, for scripts and
// backups, with no display.
#include "crypt/OutputFile.h"
#include "crypttool/CryptTool.h"
#include "crypttool/ToolOptions.h"

#include "platform/StandardStream.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        write(stderr, message + QLatin1Char('\n'));
}

// An interrupted run leaves nothing: an unnamed output goes with the process, a
// stand-in file where there are no unnamed ones is removed here.
void interrupted(int signal) {
    cipher::OutputFile::removeStandInOnSignal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The pass phrase and what is decrypted must not land in a core file.
void noCoreDumps() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace

int main(int argc, char** argv) {
    platform::StandardStream::reportFileSizeLimit();
    noCoreDumps();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        std::signal(signal, interrupted);
    qInstallMessageHandler(quietQt);
    QCoreApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("perido-crypt"));
    QTranslator translator;
    // The parser's errors in Japanese, as in the desktop program.
    if (translator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);

    const crypttool::CommandLine commandLine = crypttool::parseCommandLine(application.arguments());
    if (commandLine.status != crypttool::CommandLineStatus::Run) {
        platform::StandardStream out(stdout);
        platform::StandardStream err(stderr);
        return platform::writeToolAnswer(
            QStringLiteral("perido-crypt"), {commandLine.status, commandLine.text}, out, err,
            {crypttool::kExitDone, crypttool::kExitFailed, crypttool::kExitUsage});
    }
    crypttool::CryptTool tool(commandLine.options,
                              [](const QString& line) { write(stderr, line + QLatin1Char('\n')); });
    return tool.run();
}
