#include "app/windows/LedgerCommands.h"

#include "app/windows/ItemNameCompleter.h"
#include "app/windows/MainMenus.h"
#include "app/windows/MainWindow.h"
#include "ledger/ItemListEditor.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerServer.h"
#include "ledger/windows/ItemListWindow.h"
#include "ledger/windows/LedgerServerDialog.h"
#include "ledger/windows/LedgerWindow.h"
#include "platform/FileSystem.h"
#include "slip/SlipSession.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>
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
      ledgerPath_(ledgerPath), worker_(choice()) {
    window_.setIssueLog(&issueLog_);
    window_.setCommand(window_.menus().ledgerHistory, nullptr, [this] { 発行履歴(); });
    window_.setCommand(window_.menus().ledgerServer, nullptr, [this] { 発行履歴サーバー(); });
    window_.setCommand(window_.menus().items, nullptr, [this] { 品目(); });
    itemNames_ = new ItemNameCompleter(window_, session_, worker_);
    // Entries that waited for the server since an earlier run go once the window is up;
    // with no server chosen nothing waits, and the ledger is left alone until asked.
    if (!choice().server.isEmpty())
        QTimer::singleShot(0, this, [this] { worker_.sendWaiting(); });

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

ledger::LedgerChoice LedgerCommands::choice() const {
    return ledger::ledgerChoice(session_.settings(), ledgerPath_);
}

void LedgerCommands::発行履歴サーバー() {
    ledger::LedgerServerDialog dialog(session_.settings(), &window_);
    dialog.offerCopyFrom(session_.prompter(), ledgerPath_);
    if (dialog.exec() == QDialog::Accepted)
        worker_.choose(choice());
}

void LedgerCommands::発行履歴() {
    // The window opens at once and asks the worker, which opens the ledger anew (what was
    // recorded since shows), or shows what waits when the server is away.
    ledger::LedgerBrowser browser(worker_, !choice().server.isEmpty(), session_, fileDialogs_, shell_);
    ledger::LedgerWindow window(browser, &window_);
    window.exec();
}

void LedgerCommands::品目() {
    ledger::ItemListEditor editor(worker_, session_.prompter(), fileDialogs_, platform::loginName());
    ledger::ItemListWindow window(editor, &window_);
    window.exec();
    if (window.changed())
        itemNames_->reload();
}

void LedgerCommands::refreshCounterparties() {
    // One asking at a time: focus going back and forth while the ledger is slow asks once.
    if (fetchingNames_)
        return;
    fetchingNames_ = true;
    worker_.read<std::vector<ledger::Counterparty>>(
        [](ledger::LedgerStore& store) -> platform::Result<std::vector<ledger::Counterparty>> {
            return store.counterparties(kCounterpartiesOffered);
        },
        this,
        [this](platform::Result<std::vector<ledger::Counterparty>> parties) {
            fetchingNames_ = false;
            // Nothing offered is better than a list that could not be read; the typing goes on.
            if (!parties)
                return;
            QStringList names;
            honorifics_.clear();
            for (const ledger::Counterparty& party : *parties) {
                names << party.name;
                honorifics_.insert(party.name, party.honorific);
            }
            names_->setStringList(names);
        });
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
