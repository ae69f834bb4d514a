// perido-ledger: the ledger of issued documents from the command line.
#include "ledger/LedgerQueue.h"
#include "ledger/LedgerServer.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/SqliteLedgerStore.h"
#include "ledgertool/LedgerCommandLine.h"
#include "ledgertool/LedgerTool.h"
#include "platform/IniSettingsStore.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void write(std::FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("perido-ledger"));
    const ledgertool::LedgerCommand command = ledgertool::parseLedgerCommand(application.arguments());
    switch (command.action) {
    case ledgertool::LedgerAction::Help:
    case ledgertool::LedgerAction::Version:
        write(stdout, command.text.toUtf8());
        return ledgertool::kExitOk;
    case ledgertool::LedgerAction::UsageError:
        write(stderr, (command.text + QLatin1Char('\n')).toUtf8());
        return ledgertool::kExitUsage;
    default:
        break;
    }
    const auto out = [](const QByteArray& bytes) { write(stdout, bytes); };
    const auto err = [](const QString& line) { write(stderr, (line + QLatin1Char('\n')).toUtf8()); };
    const platform::IniSettingsStore settings(platform::IniSettingsStore::defaultFolder());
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
        return ledgertool::runCopyToServer(local, remote, out, err);
    }
    const std::unique_ptr<ledger::LedgerStore> store = ledger::chosenLedgerStore(settings);
    return ledgertool::runLedgerCommand(command, *store, out, err);
}
