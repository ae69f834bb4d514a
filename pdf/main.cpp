// perido-pdf: the print layouts of slip data files as PDF, with no display and no printer.
#include "ledger/LedgerServer.h"
#include "pdf/ExportOptions.h"
#include "pdf/PdfExport.h"
#include "platform/IniSettingsStore.h"
#include "platform/Japanese.h"
#include "platform/StandardStream.h"

#include <QGuiApplication>
#include <QTranslator>
#include <cstdio>
#include <malloc.h>

namespace {

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Standard error carries the program's own messages; Qt's notes about the session it
// runs in (no runtime folder on a server, say) would only bury them.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        write(stderr, message + QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv) {
    // Each PDF copies the fonts' tables it embeds (megabytes) and lets them go again: kept
    // in the heap for the next document instead of mapped, zeroed and returned each time,
    // a further document costs a fifth less.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    platform::StandardStream::reportFileSizeLimit();
    // Pages are drawn with the fonts and painter of the desktop program, which need a
    // platform; the offscreen one needs no display, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    QGuiApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("perido-pdf"));
    QTranslator translator;
    // The help's headings and the parser's errors in Japanese, as in the desktop program.
    platform::installJapanese(application, translator);

    const pdf::CommandLine commandLine = pdf::parseCommandLine(application.arguments());
    if (commandLine.status != pdf::CommandLineStatus::Run) {
        platform::StandardStream out(stdout);
        platform::StandardStream err(stderr);
        return platform::writeToolAnswer(QStringLiteral("perido-pdf"), {commandLine.status, commandLine.text},
                                         out, err,
                                         {pdf::kExitAllWritten, pdf::kExitSomeFailed, pdf::kExitUsage});
    }

    platform::IniSettingsStore settings(platform::IniSettingsStore::defaultFolder());
    const std::unique_ptr<ledger::LedgerStore> ledger = ledger::chosenLedgerStore(settings);
    pdf::PdfExport exporter(
        commandLine.options, settings, [](const QString& line) { write(stderr, line + QLatin1Char('\n')); },
        ledger.get());
    return exporter.run();
}
