#include "app/windows/LedgerCommands.h"

#include "app/windows/ItemNameCompleter.h"
#include "app/windows/MainMenus.h"
#include "app/windows/MainWindow.h"
#include "ledger/CustomerListEditor.h"
#include "ledger/ItemListEditor.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/LedgerServer.h"
#include "ledger/PartyOffers.h"
#include "ledger/windows/CustomerListWindow.h"
#include "ledger/windows/ItemListWindow.h"
#include "ledger/windows/LedgerServerDialog.h"
#include "ledger/windows/LedgerWindow.h"
#include "platform/FileSystem.h"
#include "slip/SlipSession.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace app {

using slip::SlipField;

namespace {

constexpr int kCounterpartiesOffered = 1000;
constexpr int kPartiesShown = 20;
// The offer a row of the list stands for.
constexpr int kOfferRole = Qt::UserRole + 1;

// What 発行先 is offered from: the customers (none when they cannot be read: the ledger's
// names still come) and the counterparties.
struct PartyNames {
    std::vector<ledger::StoredCustomer> customers;
    std::vector<ledger::Counterparty> parties;
};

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
    window_.setCommand(window_.menus().customers, nullptr, [this] { 取引先(); });
    itemNames_ = new ItemNameCompleter(window_, session_, worker_);
    // Entries that waited for the server since an earlier run go once the window is up;
    // with no server chosen nothing waits, and the ledger is left alone until asked.
    if (!choice().server.isEmpty())
        QTimer::singleShot(0, this, [this] { worker_.sendWaiting(); });

    QLineEdit* party = window_.field(SlipField::発行先);
    parties_ = std::make_unique<ledger::PartyOffers>();
    names_ = new QStandardItemModel(this);
    completer_ = new QCompleter(names_, this);
    completer_->setObjectName(QStringLiteral("発行先候補"));
    // The offers are matched here, customers first: the list shows them as they are.
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(party);
    completer_->popup()->setAccessibleName(QStringLiteral("発行先の候補"));
    party->installEventFilter(this);
    connect(party, &QLineEdit::textEdited, this, [this](const QString& typed) { offerParties(typed); });
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { chooseCounterparty(index.data(kOfferRole).toInt()); });
}

LedgerCommands::~LedgerCommands() = default;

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

void LedgerCommands::取引先() {
    ledger::CustomerListEditor editor(worker_, session_.prompter(), fileDialogs_, platform::loginName());
    ledger::CustomerListWindow window(editor, &window_);
    window.exec();
    // 発行先 reads the customers again at its next focus, as it does each time.
}

void LedgerCommands::refreshCounterparties() {
    // One asking at a time: focus going back and forth while the ledger is slow asks once.
    if (fetchingNames_)
        return;
    fetchingNames_ = true;
    worker_.read<PartyNames>(
        [](ledger::LedgerStore& store) -> platform::Result<PartyNames> {
            PartyNames names;
            const auto parties = store.counterparties(kCounterpartiesOffered);
            if (!parties)
                return platform::Failure{parties.reason()};
            names.parties = *parties;
            if (auto customers = ledger::CustomerList(store.rows(), QString()).list())
                names.customers = std::move(*customers);
            return names;
        },
        this,
        [this](platform::Result<PartyNames> names) {
            fetchingNames_ = false;
            // Nothing offered is better than a list that could not be read; the typing goes on.
            if (!names)
                return;
            parties_ = std::make_unique<ledger::PartyOffers>(std::move(names->customers), names->parties);
        });
}

void LedgerCommands::offerParties(const QString& typed) {
    const std::vector<int> offered = parties_->offers(typed, kPartiesShown);
    names_->clear();
    for (int index : offered) {
        auto* row = new QStandardItem(parties_->name(index));
        row->setData(index, kOfferRole);
        row->setEditable(false);
        names_->appendRow(row);
    }
    if (offered.empty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
}

bool LedgerCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        refreshCounterparties();
    return QObject::eventFilter(watched, event);
}

void LedgerCommands::chooseCounterparty(int index) {
    // The list puts nothing in the box itself: the slip takes the name here, with the
    // honorific last used with it (a customer's own), and a customer's due date.
    if (index >= 0)
        parties_->choose(session_.slip(), index, session_.taxRules());
}

} // namespace app
