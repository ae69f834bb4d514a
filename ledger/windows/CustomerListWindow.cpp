/*
 * Shows the customers from CustomerListEditor in a read-only table, with a six-box form below it,
 * a list of counterparties that can fill the form, and buttons that pass add, change, retire and
 * CSV import to the editor. The constructor builds the widgets and calls reload. Reload asks the
 * editor for customers and counterparties, and its callbacks fill the table and the combo box. A
 * change of selection copies the chosen row into the form and enables 変更 and 廃止. Each command
 * calls setBusy first, then the editor, whose callback goes to afterChange; on success that sets
 * changed_ and reloads, keeping the same customer selected by id.
 */
#include "ledger/windows/CustomerListWindow.h"

#include "ledger/CustomerListEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ledger {

namespace {

// Gives the same string as object name and accessible name, so the button can be found and is read
// out by that name rather than by its caption with its mnemonic.
QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(name);
    row->addWidget(button);
    return button;
}

// The order here is the order of the table columns and of boxes_, and typed() builds a
// TypedCustomer back in the same order, so all three must change together.
QStringList cellsOf(const TypedCustomer& typed) {
    return {typed.name, typed.honorific, typed.closing, typed.terms, typed.email, typed.note};
}

} // namespace

CustomerListWindow::CustomerListWindow(CustomerListEditor& editor, QWidget* parent)
    : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("取引先"));
    setWindowTitle(QStringLiteral("取引先"));
    auto* layout = new QVBoxLayout(this);

    const QStringList columns = {QStringLiteral("名称"),   QStringLiteral("敬称"),
                                 QStringLiteral("締日"),   QStringLiteral("支払条件"),
                                 QStringLiteral("メール"), QStringLiteral("メモ")};
    // The column count comes from the heading list, so the table always has one column per heading
    // and per cellsOf entry.
    list_ = new QTableWidget(0, static_cast<int>(columns.size()), this);
    list_->setObjectName(QStringLiteral("取引先一覧"));
    list_->setAccessibleName(QStringLiteral("取引先一覧"));
    list_->setHorizontalHeaderLabels(columns);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; every change goes through the form and the editor.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->verticalHeader()->hide();
    layout->addWidget(list_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("取引先の件数"));
    layout->addWidget(count_);

    // A box named as its caption reads, so a screen reader says what it holds.
    auto* form = new QFormLayout;
    const QStringList captions = {QStringLiteral("名称(&N)"),   QStringLiteral("敬称(&O)"),
                                  QStringLiteral("締日(&D)"),   QStringLiteral("支払条件(&T)"),
                                  QStringLiteral("メール(&E)"), QStringLiteral("メモ(&M)")};
    // The loop runs over columns but indexes captions, so the two lists must be the same length;
    // boxes are pushed in column order, so boxes_[i] holds cellsOf's entry i.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        auto* box = new QLineEdit;
        // For example, the heading 名称 gives the name 取引先の名称.
        const QString name = QStringLiteral("取引先の") + columns[i];
        box->setObjectName(name);
        box->setAccessibleName(name);
        auto* label = new QLabel(captions[i]);
        label->setBuddy(box);
        form->addRow(label, box);
        boxes_.push_back(box);
    }
    // Indexes 2 and 3 are the 締日 and 支払条件 boxes only because the loop above pushes them in column
    // order.
    boxes_[2]->setPlaceholderText(QStringLiteral("末日、または 1〜28"));
    boxes_[3]->setPlaceholderText(QStringLiteral("翌月末、翌々月10日、30日後 など"));
    layout->addLayout(form);

    auto* fromLedger = new QHBoxLayout;
    auto* partiesCaption = new QLabel(QStringLiteral("発行履歴の発行先(&L)"));
    parties_ = new QComboBox;
    parties_->setObjectName(QStringLiteral("発行履歴の発行先"));
    parties_->setAccessibleName(QStringLiteral("発行履歴の発行先"));
    partiesCaption->setBuddy(parties_);
    fromLedger->addWidget(partiesCaption);
    fromLedger->addWidget(parties_, 1);
    fromParty_ =
        addButton(fromLedger, QStringLiteral("発行先から取引先へ"), QStringLiteral("取引先にする(&K)"));
    layout->addLayout(fromLedger);

    auto* commands = new QHBoxLayout;
    add_ = addButton(commands, QStringLiteral("取引先追加"), QStringLiteral("追加(&A)"));
    change_ = addButton(commands, QStringLiteral("取引先変更"), QStringLiteral("変更(&U)"));
    retire_ = addButton(commands, QStringLiteral("取引先廃止"), QStringLiteral("廃止(&R)"));
    import_ = addButton(commands, QStringLiteral("取引先取り込み"), QStringLiteral("CSV取り込み(&I)..."));
    commands->addStretch(1);
    auto* close = addButton(commands, QStringLiteral("閉じる"), QStringLiteral("閉じる"));
    layout->addLayout(commands);

    // Each change of selection refills the form and turns 変更 and 廃止 on or off.
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { fillFromSelected(); });
    connect(fromParty_, &QPushButton::clicked, this, [this] { 発行先から(); });
    connect(add_, &QPushButton::clicked, this, [this] { 追加(); });
    connect(change_, &QPushButton::clicked, this, [this] { 変更(); });
    connect(retire_, &QPushButton::clicked, this, [this] { 廃止(); });
    connect(import_, &QPushButton::clicked, this, [this] { 取り込み(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(720, 560);
    // Nothing is selected yet, so this disables 変更 and 廃止 until the list arrives and a row is
    // chosen.
    fillFromSelected();
    reload();
}

CustomerListWindow::~CustomerListWindow() = default;

// The two requests are independent and may answer in either order; only the customer answer ends
// the busy state, so the counterparty combo can fill in while the list is still locked.
void CustomerListWindow::reload() {
    setBusy(true);
    editor_.load(this, [this](std::vector<StoredCustomer> customers) {
        setBusy(false);
        showCustomers(std::move(customers));
    });
    editor_.counterparties(
        this, [this](std::vector<Counterparty> parties) { showCounterparties(std::move(parties)); });
}

void CustomerListWindow::showCustomers(std::vector<StoredCustomer> customers) {
    // The id is read before customers_ is replaced, because selected() points into the old vector;
    // it is 0 when nothing is selected.
    const qint64 keep = selected() ? selected()->id : 0;
    customers_ = std::move(customers);
    // Shrinking the row count drops surplus rows; the loop then puts new items into every
    // remaining cell.
    list_->setRowCount(static_cast<int>(customers_.size()));
    int again = -1;
    for (int row = 0; row < static_cast<int>(customers_.size()); ++row) {
        const StoredCustomer& stored = customers_[static_cast<size_t>(row)];
        const QStringList cells = cellsOf(CustomerListEditor::typed(stored.customer));
        for (int column = 0; column < static_cast<int>(cells.size()); ++column)
            list_->setItem(row, column, new QTableWidgetItem(cells[column]));
        // If the customer with id 42 was on row 3 before and is on row 5 now, row 5 is selected
        // again.
        if (stored.id == keep)
            again = row;
    }
    count_->setText(QStringLiteral("%1 件").arg(customers_.size()));
    if (again >= 0)
        list_->selectRow(again);
    else
        list_->clearSelection();
    // Called even after clearSelection, which gives no selection signal when nothing was selected,
    // so the buttons always match the new list.
    fillFromSelected();
}

void CustomerListWindow::showCounterparties(std::vector<Counterparty> parties) {
    parties_->clear();
    for (const Counterparty& party : parties)
        parties_->addItem(party.name, party.honorific);
    // With no counterparties there is nothing to turn into a customer, so the button is disabled.
    fromParty_->setEnabled(!parties.empty());
}

const StoredCustomer* CustomerListWindow::selected() const {
    const int row = list_->currentRow();
    // Both a highlighted row and a current row are needed, because the current row can remain
    // after clearSelection; without the check, 変更 could act on a row that is no longer shown as
    // chosen.
    if (list_->selectedItems().isEmpty() || row < 0 || row >= static_cast<int>(customers_.size()))
        return nullptr;
    return &customers_[static_cast<size_t>(row)];
}

void CustomerListWindow::fillForm(const TypedCustomer& typed) {
    const QStringList cells = cellsOf(typed);
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setText(cells[static_cast<qsizetype>(i)]);
}

void CustomerListWindow::fillFromSelected() {
    const StoredCustomer* stored = selected();
    change_->setEnabled(stored != nullptr);
    retire_->setEnabled(stored != nullptr);
    // With nothing selected, the form keeps its text, so whatever was typed or filled from a
    // counterparty stays ready for 追加.
    if (stored)
        fillForm(CustomerListEditor::typed(stored->customer));
}

void CustomerListWindow::発行先から() {
    // The index is -1 when the combo box holds no counterparties.
    if (parties_->currentIndex() < 0)
        return;
    Customer customer;
    customer.name = parties_->currentText();
    customer.honorific = parties_->currentData().toString();
    // Clearing the selection disables 変更 and 廃止 through the selection signal, so the filled form
    // can only be added as a new customer.
    list_->clearSelection();
    // Goes through the same CustomerListEditor::typed as the list does, so the form shows the
    // counterparty the way the list would show a customer.
    fillForm(CustomerListEditor::typed(customer));
    // Name and honorific are filled, so the focus moves to the 締日 box, the next one to fill in.
    boxes_[2]->setFocus();
}

// Built in the order of boxes_, which is cellsOf's order.
TypedCustomer CustomerListWindow::typed() const {
    return {boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(),
            boxes_[3]->text(), boxes_[4]->text(), boxes_[5]->text()};
}

void CustomerListWindow::setBusy(bool busy) {
    // While the editor is working, a second command or a new selection cannot start; leaving busy
    // does not turn 変更 and 廃止 back on, since only fillFromSelected decides that from the
    // selection.
    for (QWidget* box : std::initializer_list<QWidget*>{add_, import_, list_})
        box->setEnabled(!busy);
    if (busy) {
        change_->setEnabled(false);
        retire_->setEnabled(false);
    }
}

// On success reload sets busy again until the new list arrives; on failure the list is unchanged
// and fillFromSelected restores the buttons for the current selection.
void CustomerListWindow::afterChange(bool done) {
    setBusy(false);
    if (done) {
        changed_ = true;
        reload();
    } else {
        fillFromSelected();
    }
}

// The id is 0 from 追加 and the selected customer's id from 変更.
void CustomerListWindow::save(qint64 id) {
    setBusy(true);
    editor_.save(id, typed(), this, [this](bool done) { afterChange(done); });
}

void CustomerListWindow::変更() {
    if (const StoredCustomer* stored = selected())
        save(stored->id);
}

void CustomerListWindow::廃止() {
    const StoredCustomer* stored = selected();
    if (!stored)
        return;
    // Copied because the pointer points into customers_, which a later reload replaces; the editor
    // is given the copy.
    const StoredCustomer chosen = *stored;
    setBusy(true);
    editor_.retire(chosen, this, [this](bool done) { afterChange(done); });
}

void CustomerListWindow::取り込み() {
    setBusy(true);
    // Importing needs no selection; the editor handles the rest and reports back through
    // afterChange.
    editor_.importFile(this, [this](bool done) { afterChange(done); });
}

} // namespace ledger
