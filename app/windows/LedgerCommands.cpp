#include "app/windows/LedgerCommands.h"

#include "app/windows/MainWindow.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/windows/LedgerWindow.h"
#include "slip/SlipSession.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace app {

using slip::SlipField;

namespace {

constexpr int kCounterpartiesOffered = 1000;

} // namespace

LedgerCommands::LedgerCommands(MainWindow& window, slip::SlipSession& session,
                               platform::FileDialogs& fileDialogs, platform::Shell& shell,
                               const QString& ledgerPath)
    : QObject(&window), window_(window), session_(session), fileDialogs_(fileDialogs), shell_(shell),
      ledgerPath_(ledgerPath), recording_(ledgerPath), issueLog_(recording_) {
    window_.setIssueLog(&issueLog_);
    window_.setCommand(QStringLiteral("発行履歴メニュー"), QString(), [this] { 発行履歴(); });

    QLineEdit* party = window_.field(SlipField::発行先);
    names_ = new QStringListModel(this);
    completer_ = new QCompleter(names_, this);
    completer_->setObjectName(QStringLiteral("発行先候補"));
    // The ledger's order (the most recent first) is kept; any part of the name matches.
    completer_->setModelSorting(QCompleter::UnsortedModel);
    completer_->setFilterMode(Qt::MatchContains);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    party->setCompleter(completer_);
    party->installEventFilter(this);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) { chooseCounterparty(name); });
}

void LedgerCommands::発行履歴() {
    // A connection of its own for each opening: what was recorded since shows.
    ledger::SqliteLedgerStore store(ledgerPath_);
    ledger::LedgerBrowser browser(store, session_, fileDialogs_, shell_);
    if (!browser.open())
        return;
    ledger::LedgerWindow window(browser, &window_);
    window.exec();
}

void LedgerCommands::refreshCounterparties() {
    ledger::SqliteLedgerStore store(ledgerPath_);
    if (!store.open(ledger::LedgerStore::Access::Read).ok)
        return;
    QStringList names;
    honorifics_.clear();
    for (const ledger::Counterparty& party : store.counterparties(kCounterpartiesOffered)) {
        names << party.name;
        honorifics_.insert(party.name, party.honorific);
    }
    names_->setStringList(names);
}

bool LedgerCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        refreshCounterparties();
    return QObject::eventFilter(watched, event);
}

void LedgerCommands::chooseCounterparty(const QString& name) {
    // The completer puts the name in the box as a program would, not as typing: the
    // slip takes it here, and the honorific last used with it.
    session_.slip().setText(SlipField::発行先, name);
    if (honorifics_.contains(name))
        session_.slip().setText(SlipField::敬称, honorifics_.value(name));
}

} // namespace app
