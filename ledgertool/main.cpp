// perido-ledger: the ledger of issued documents from the command line.
#include "ledger/SqliteLedgerStore.h"
#include "ledgertool/LedgerCommandLine.h"
#include "ledgertool/LedgerTool.h"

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
    ledger::SqliteLedgerStore store(ledger::SqliteLedgerStore::defaultPath());
    return ledgertool::runLedgerCommand(
        command, store, [](const QByteArray& bytes) { write(stdout, bytes); },
        [](const QString& line) { write(stderr, (line + QLatin1Char('\n')).toUtf8()); });
}
