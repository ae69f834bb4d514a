#include "app/windows/LedgerCommands.h"

#include "app/windows/MainMenus.h"
#include "app/windows/MainWindow.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerServer.h"
#include "ledger/PgLedgerStore.h"
#include "ledger/windows/LedgerServerDialog.h"
#include "ledger/windows/LedgerWindow.h"
#include "slip/SlipSession.h"

#include <QCompleter>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringListModel>
#include <QThread>
#include <QTimer>

namespace app {

using slip::SlipField;

namespace {

constexpr int kCounterpartiesOffered = 1000;

} // namespace

LedgerCommands::LedgerCommands(MainWindow& window, slip::SlipSession& session,
                               platform::FileDialogs& fileDialogs, platform::Shell& shell,
                               const QString& ledgerPath)
    : QObject(&window), window_(window), session_(session), fileDialogs_(fileDialogs), shell_(shell),
      ledgerPath_(ledgerPath) {
    chooseStore();
    window_.setCommand(window_.menus().ledgerHistory, nullptr, [this] { 発行履歴(); });
    window_.setCommand(window_.menus().ledgerServer, nullptr, [this] { 発行履歴サーバー(); });
    // Entries that waited for the server since an earlier run go once the window is up,
    // on a thread of their own: a server that is slow to answer must not hold the window.
    QTimer::singleShot(0, this, [this] { sendWaitingAside(); });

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

std::unique_ptr<ledger::LedgerStore> LedgerCommands::newStore() const {
    const QString server = ledger::ledgerServerSetting(session_.settings());
    if (server.isEmpty())
        return std::make_unique<ledger::SqliteLedgerStore>(ledgerPath_);
    return std::make_unique<ledger::PgLedgerStore>(server, queuePath());
}

LedgerCommands::~LedgerCommands() {
    if (sender_)
        sender_->wait();
}

QString LedgerCommands::queuePath() const {
    return QFileInfo(ledgerPath_).absolutePath() + QStringLiteral("/ledger-queue.sqlite3");
}

void LedgerCommands::sendWaitingAside() {
    const QString server = ledger::ledgerServerSetting(session_.settings());
    if (server.isEmpty())
        return;
    sender_.reset(QThread::create([server, queue = queuePath()] {
        ledger::PgLedgerStore store(server, queue);
        if (store.waiting() > 0)
            store.sendWaiting();
    }));
    sender_->start(QThread::LowPriority);
}

void LedgerCommands::chooseStore() {
    auto store = newStore();
    auto log = std::make_unique<ledger::SessionIssueLog>(*store);
    window_.setIssueLog(log.get());
    issueLog_ = std::move(log);
    recording_ = std::move(store);
}

void LedgerCommands::発行履歴サーバー() {
    ledger::LedgerServerDialog dialog(session_.settings(), &window_);
    if (dialog.exec() == QDialog::Accepted)
        chooseStore();
}

void LedgerCommands::発行履歴() {
    // A connection of its own for each opening: what was recorded since shows.
    const std::unique_ptr<ledger::LedgerStore> store = newStore();
    ledger::LedgerBrowser browser(*store, session_, fileDialogs_, shell_);
    if (!browser.open())
        return;
    ledger::LedgerWindow window(browser, &window_);
    window.exec();
}

void LedgerCommands::refreshCounterparties() {
    const std::unique_ptr<ledger::LedgerStore> opened = newStore();
    ledger::LedgerStore& store = *opened;
    if (!store.open(ledger::LedgerStore::Access::ReadUnchecked).ok)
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
