/*
 * For each slip line, attaches a QCompleter with its own model to that line's 名称 box. The first
 * focus of any 名称 reads the item list once on the ledger worker into offers_. Each user edit
 * refills that line's model with up to kOffered matches. Activating a row fills the slip line from
 * the item, counts a use on the worker and moves the focus to 数量. offers_ starts empty, so typing
 * before the list arrives offers nothing.
 */
#include "app/windows/ItemNameCompleter.h"

#include "app/windows/MainWindow.h"
#include "ledger/ItemOffers.h"
#include "ledger/LedgerWorker.h"
#include "platform/FileSystem.h"
#include "slip/SlipSession.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace app {

namespace {

// At most 20 offers per keystroke.
constexpr int kOffered = 20;
// The item an offer stands for, as its index in the list read.
constexpr int kIndexRole = Qt::UserRole + 1;

} // namespace

ItemNameCompleter::ItemNameCompleter(MainWindow& window, slip::SlipSession& session,
                                     ledger::LedgerWorker& worker)
    : QObject(&window), window_(window), session_(session), worker_(worker),
      offers_(std::make_unique<ledger::ItemOffers>()) {
    // n is 1-based like the slip's lines; the arrays take n - 1.
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        QLineEdit* name = window_.field(slip::名称(n));
        auto* model = new QStandardItemModel(this);
        auto* completer = new QCompleter(model, this);
        completer->setObjectName(QStringLiteral("名称候補%1").arg(n));
        // The offers are matched here, in the catalogue's order: the list shows them as they are.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setWidget(name);
        completer->popup()->setAccessibleName(QStringLiteral("品目の候補 %1行目").arg(n));
        models_[static_cast<size_t>(n - 1)] = model;
        completers_[static_cast<size_t>(n - 1)] = completer;
        name->installEventFilter(this);
        // textEdited comes only from the user's typing, not from setText, so filling a line from
        // the program does not pop the list up again.
        connect(name, &QLineEdit::textEdited, this, [this, n](const QString& typed) { offer(n, typed); });
        connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
                [this, n](const QModelIndex& index) { choose(n, index.data(kIndexRole).toInt()); });
    }
}

ItemNameCompleter::~ItemNameCompleter() = default;

bool ItemNameCompleter::eventFilter(QObject* watched, QEvent* event) {
    // Any 名称 taking the focus starts the read until one has succeeded; the base filter lets the
    // focus go on.
    if (event->type() == QEvent::FocusIn && !loaded_)
        load();
    return QObject::eventFilter(watched, event);
}

void ItemNameCompleter::load() {
    if (loading_)
        return;
    loading_ = true;
    worker_.read<std::vector<ledger::StoredItem>>(
        [](ledger::LedgerStore& store) { return ledger::ItemCatalogue(store.rows(), QString()).list(); },
        this,
        [this](platform::Result<std::vector<ledger::StoredItem>> items) {
            // Cleared on failure too; loaded_ stays false, so the next focus tries again.
            loading_ = false;
            // Nothing offered is better than a list that could not be read; the typing goes on.
            if (!items)
                return;
            loaded_ = true;
            // The whole list is replaced; rows already shown may now point past its end, which
            // choose checks.
            offers_ = std::make_unique<ledger::ItemOffers>(std::move(*items));
        });
}

void ItemNameCompleter::offer(int line, const QString& typed) {
    QStandardItemModel* model = models_[static_cast<size_t>(line - 1)];
    QCompleter* completer = completers_[static_cast<size_t>(line - 1)];
    // Old rows go first, so a line shows only the matches for what is typed now.
    model->clear();
    for (int index : offers_->offers(typed, kOffered)) {
        const ledger::Item& item = offers_->items()[static_cast<size_t>(index)].item;
        auto* row = new QStandardItem(ledger::ItemOffers::offerText(item));
        row->setData(index, kIndexRole);
        row->setEditable(false);
        model->appendRow(row);
    }
    // With no match, any popup left from the last keystroke is closed.
    if (model->rowCount() == 0) {
        completer->popup()->hide();
        return;
    }
    completer->complete();
}

void ItemNameCompleter::choose(int line, int index) {
    // An index outside the current list, from rows built before a reload, is ignored.
    if (index < 0 || index >= static_cast<int>(offers_->items().size()))
        return;
    const ledger::StoredItem& stored = offers_->items()[static_cast<size_t>(index)];
    ledger::ItemOffers::fillLine(session_.slip(), line, stored.item, session_.taxRules());
    worker_.read<bool>(
        [id = stored.id](ledger::LedgerStore& store) -> platform::Result<bool> {
            if (const platform::Result<> counted =
                    ledger::ItemCatalogue(store.rows(), platform::loginName()).used(id);
                !counted)
                return platform::Failure{counted.reason()};
            return true;
        },
        this,
        [](platform::Result<bool>) {
            // A use not counted only moves the item down the list a little.
        });
    // After the list has closed and given the focus back to 名称.
    QLineEdit* quantity = window_.field(slip::数量(line));
    // With quantity as the context, the call is dropped if that box is gone before the event loop
    // gets to it.
    QTimer::singleShot(0, quantity, [quantity] { quantity->setFocus(Qt::OtherFocusReason); });
}

} // namespace app
