// perido-ledger: the ledger of issued documents from the command line.
#include "ledger/LedgerQueue.h"
#include "ledger/LedgerServer.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "ledgertool/CustomersCommand.h"
#include "ledgertool/ItemsCommand.h"
#include "ledgertool/LedgerCommandLine.h"
#include "ledgertool/LedgerTool.h"
#include "ledgertool/MoneyCommand.h"
#include "ledgertool/NumberingCommand.h"
#include "platform/IniSettingsStore.h"
#include "platform/LayoutFonts.h"
#include "platform/StandardStream.h"
#include "platform/ToolOptionParser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The stream is built on first call and lives for the whole process; main calls both stream
// functions at the start so that both exist before anything writes.
platform::StandardStream& standardOutput() {
    static platform::StandardStream stream(stdout);
    return stream;
}

platform::StandardStream& standardError() {
    static platform::StandardStream stream(stderr);
    return stream;
}

// The tool's exit code, unless what it wrote to standard output did not all arrive.
int finished(int code) {
    if (!standardOutput().failed())
        return code;
    standardError().write((QStringLiteral("perido-ledger: 標準出力に書き込めません（") +
                           standardOutput().reason() + QStringLiteral("）\n"))
                              .toUtf8());
    return code == ledgertool::kExitOk ? ledgertool::kExitFailed : code;
}

} // namespace

int main(int argc, char** argv) {
    platform::StandardStream::reportFileSizeLimit();
    standardOutput();
    standardError();
    // A month's invoice is drawn with the fonts and painter of the documents, which need a
    // platform: the offscreen one, which needs no display. The other commands start without.
    const bool drawsPages = std::any_of(argv + 1, argv + argc,
                                        [](const char* word) { return std::strcmp(word, "statement") == 0; });
    std::unique_ptr<QCoreApplication> application;
    if (drawsPages) {
        // The platform variable must be set before QGuiApplication is constructed, because the
        // application reads it at construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
        platform::registerLayoutFonts();
    } else
        application = std::make_unique<QCoreApplication>(argc, argv);
    application->setApplicationName(QStringLiteral("perido-ledger"));
    const ledgertool::LedgerCommand command = ledgertool::parseLedgerCommand(application->arguments());
    const std::optional<platform::ToolAnswer> answer = ledgertool::answerWithoutRun(command);
    // Help, version and usage errors are answered here, before the settings or any ledger are
    // touched.
    if (answer)
        return platform::writeToolAnswer(
            QStringLiteral("perido-ledger"), *answer, standardOutput(), standardError(),
            {ledgertool::kExitOk, ledgertool::kExitFailed, ledgertool::kExitUsage});
    // out passes bytes through unchanged; err adds a line break to each line and encodes it as
    // UTF-8.
    const auto out = [](const QByteArray& bytes) { standardOutput().write(bytes); };
    const auto err = [](const QString& line) { standardError().write((line + QLatin1Char('\n')).toUtf8()); };
    const platform::IniSettingsStore settings(platform::IniSettingsStore::defaultFolder());
    // Copying builds both stores explicitly, the local SQLite file and the configured server,
    // instead of the single store the settings choose.
    if (command.action == ledgertool::LedgerAction::CopyToServer) {
        const QString server = ledger::ledgerServerSetting(settings);
        if (server.isEmpty()) {
            err(QStringLiteral(
                "perido-ledger: 発行履歴のサーバーが設定されていません。設定ファイルの [Setting] 節の "
                "ledgerserver に接続文字列を書いてください。"));
            return ledgertool::kExitFailed;
        }
        ledger::SqliteLedgerStore local(ledger::SqliteLedgerStore::defaultPath());
        ledger::PgLedgerStore remote(server, ledger::LedgerQueue::defaultPath());
        return finished(ledgertool::runCopyToServer(local, remote, out, err));
    }
    // Every remaining action uses the store chosen from the settings. An action not matched below
    // falls through to runLedgerCommand.
    const std::unique_ptr<ledger::LedgerStore> store = ledger::chosenLedgerStore(settings);
    if (command.action == ledgertool::LedgerAction::ItemsList ||
        command.action == ledgertool::LedgerAction::ItemsImport)
        return finished(ledgertool::runItemsCommand(command, *store, out, err));
    if (command.action == ledgertool::LedgerAction::CustomersList ||
        command.action == ledgertool::LedgerAction::CustomersImport)
        return finished(ledgertool::runCustomersCommand(command, *store, out, err));
    if (command.action == ledgertool::LedgerAction::Numbering)
        return finished(ledgertool::runNumberingCommand(command, *store, out, err));
    if (command.action == ledgertool::LedgerAction::Pay ||
        command.action == ledgertool::LedgerAction::Statement ||
        command.action == ledgertool::LedgerAction::Balance)
        return finished(ledgertool::runMoneyCommand(command, *store, settings, out, err));
    return finished(ledgertool::runLedgerCommand(command, *store, out, err));
}
