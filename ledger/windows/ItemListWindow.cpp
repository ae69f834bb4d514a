/*
 * Shows the items from ItemListEditor in a read-only table, with a form for name, unit price, tax
 * mark and code, and buttons that pass add, change, retire and CSV import to the editor. The
 * constructor builds the widgets and calls reload, whose callback fills the table and keeps the
 * earlier selection by id. A change of selection copies the chosen item into the form through
 * fillForm. kTaxes links the tax combo box to tax marks, both to show a tax and to read one back
 * in typed(). Each command calls setBusy first, then the editor, whose callback goes to
 * afterChange; on success that sets changed_ and reloads.
 */
#include "ledger/windows/ItemListWindow.h"

#include "ledger/ItemListEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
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

// A box named as its caption reads, so a screen reader says what it holds.
template <typename Box>
Box* addRow(QFormLayout* form, const QString& caption, const QString& name, Box* box) {
    // Gives the same string as object name and accessible name, and makes the label the box's
    // buddy so the label's mnemonic moves focus to the box.
    box->setObjectName(name);
    box->setAccessibleName(name);
    auto* label = new QLabel(caption);
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

QPushButton* addButton(QHBoxLayout* row, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAccessibleName(name);
    row->addWidget(button);
    return button;
}

// The marks in the order the form's list holds them.
constexpr slip::LineTax kTaxes[] = {slip::LineTax::Standard, slip::LineTax::Reduced,
                                    slip::LineTax::NonTaxable};

// Standard, and any value not listed in the switch, falls through to the same caption.
QString taxCaption(slip::LineTax tax) {
    switch (tax) {
    case slip::LineTax::Reduced:
        return QStringLiteral("軽減 8%");
    case slip::LineTax::NonTaxable:
        return QStringLiteral("対象外");
    case slip::LineTax::Standard:
        break;
    }
    return QStringLiteral("標準");
}

} // namespace

ItemListWindow::ItemListWindow(ItemListEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setObjectName(QStringLiteral("品目"));
    setWindowTitle(QStringLiteral("品目"));
    auto* layout = new QVBoxLayout(this);

    // Five columns, matching the five cells built in showItems and its loop bound.
    list_ = new QTableWidget(0, 5, this);
    list_->setObjectName(QStringLiteral("品目一覧"));
    list_->setAccessibleName(QStringLiteral("品目一覧"));
    list_->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("単価"),
                                      QStringLiteral("税区分"), QStringLiteral("コード"),
                                      QStringLiteral("使用回数")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->verticalHeader()->hide();
    layout->addWidget(list_, 1);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("品目の件数"));
    layout->addWidget(count_);

    auto* form = new QFormLayout;
    name_ = addRow(form, QStringLiteral("名称(&N)"), QStringLiteral("品目の名称"), new QLineEdit);
    price_ = addRow(form, QStringLiteral("単価(&P)"), QStringLiteral("品目の単価"), new QLineEdit);
    tax_ = addRow(form, QStringLiteral("税区分(&T)"), QStringLiteral("品目の税区分"), new QComboBox);
    // Entries are added in kTaxes order, so combo index i always stands for kTaxes[i].
    for (slip::LineTax tax : kTaxes)
        tax_->addItem(taxCaption(tax));
    code_ = addRow(form, QStringLiteral("コード(&C)"), QStringLiteral("品目のコード"), new QLineEdit);
    layout->addLayout(form);

    auto* commands = new QHBoxLayout;
    add_ = addButton(commands, QStringLiteral("品目追加"), QStringLiteral("追加(&A)"));
    change_ = addButton(commands, QStringLiteral("品目変更"), QStringLiteral("変更(&U)"));
    retire_ = addButton(commands, QStringLiteral("品目廃止"), QStringLiteral("廃止(&R)"));
    import_ = addButton(commands, QStringLiteral("品目取り込み"), QStringLiteral("CSV取り込み(&I)..."));
    commands->addStretch(1);
    auto* close = addButton(commands, QStringLiteral("閉じる"), QStringLiteral("閉じる"));
    layout->addLayout(commands);

    // Each change of selection refills the form and turns 変更 and 廃止 on or off.
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { fillForm(); });
    connect(add_, &QPushButton::clicked, this, [this] { 追加(); });
    connect(change_, &QPushButton::clicked, this, [this] { 変更(); });
    connect(retire_, &QPushButton::clicked, this, [this] { 廃止(); });
    connect(import_, &QPushButton::clicked, this, [this] { 取り込み(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 480);
    // Nothing is selected yet, so this disables 変更 and 廃止 until the list arrives.
    fillForm();
    reload();
}

ItemListWindow::~ItemListWindow() = default;

// The window stays busy until the editor answers with the list; the callback ends the busy state
// before filling the table.
void ItemListWindow::reload() {
    setBusy(true);
    editor_.load(this, [this](std::vector<StoredItem> items) {
        setBusy(false);
        showItems(std::move(items));
    });
}

void ItemListWindow::showItems(std::vector<StoredItem> items) {
    // The id is read before items_ is replaced, because selected() points into the old vector; it
    // is 0 when nothing is selected.
    const qint64 keep = selected() ? selected()->id : 0;
    items_ = std::move(items);
    list_->setRowCount(static_cast<int>(items_.size()));
    int again = -1;
    for (int row = 0; row < static_cast<int>(items_.size()); ++row) {
        const StoredItem& stored = items_[static_cast<size_t>(row)];
        // The unit price is shown as the stored text and the use count as a number; the column
        // order here must match the headings.
        const QString cells[] = {stored.item.name, stored.item.unitPrice, taxCaption(stored.item.tax),
                                 stored.item.code, QString::number(stored.item.uses)};
        for (int column = 0; column < 5; ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            // Columns 1 and 4, the unit price and the use count, are right-aligned so that the
            // figures line up.
            if (column == 1 || column == 4)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list_->setItem(row, column, cell);
        }
        if (stored.id == keep)
            again = row;
    }
    count_->setText(QStringLiteral("%1 件").arg(items_.size()));
    if (again >= 0)
        list_->selectRow(again);
    else
        list_->clearSelection();
    // Called even after clearSelection, which gives no selection signal when nothing was selected,
    // so the buttons always match.
    fillForm();
}

const StoredItem* ItemListWindow::selected() const {
    const int row = list_->currentRow();
    // Both a highlighted row and a current row are needed, because the current row can remain
    // after the selection is cleared.
    if (list_->selectedItems().isEmpty() || row < 0 || row >= static_cast<int>(items_.size()))
        return nullptr;
    return &items_[static_cast<size_t>(row)];
}

void ItemListWindow::fillForm() {
    const StoredItem* stored = selected();
    change_->setEnabled(stored != nullptr);
    retire_->setEnabled(stored != nullptr);
    // With nothing selected, the form keeps its text, ready for 追加.
    if (!stored)
        return;
    name_->setText(stored->item.name);
    price_->setText(stored->item.unitPrice);
    // The combo index is the tax's position in kTaxes; for example, Reduced is at position 1,
    // which selects 軽減 8%.
    tax_->setCurrentIndex(static_cast<int>(std::find(std::begin(kTaxes), std::end(kTaxes), stored->item.tax) -
                                           std::begin(kTaxes)));
    code_->setText(stored->item.code);
}

Item ItemListWindow::typed() const {
    Item item;
    item.name = name_->text();
    item.unitPrice = price_->text();
    // The clamp keeps the index within kTaxes, so an empty combo box (-1) reads as index 0,
    // Standard.
    item.tax = kTaxes[std::clamp(tax_->currentIndex(), 0, 2)];
    item.code = code_->text();
    return item;
}

void ItemListWindow::setBusy(bool busy) {
    // While the editor is working, a second command or a new selection cannot start; 変更 and 廃止
    // come back only through fillForm.
    for (QWidget* box : std::initializer_list<QWidget*>{add_, import_, list_})
        box->setEnabled(!busy);
    if (busy) {
        change_->setEnabled(false);
        retire_->setEnabled(false);
    }
}

// On success reload locks the window again until the new list arrives; on failure fillForm
// restores the buttons for the current selection.
void ItemListWindow::afterChange(bool done) {
    setBusy(false);
    if (done) {
        changed_ = true;
        reload();
    } else {
        fillForm();
    }
}

// The id is 0 from 追加 and the selected item's id from 変更.
void ItemListWindow::save(qint64 id) {
    setBusy(true);
    editor_.save(id, typed(), this, [this](bool done) { afterChange(done); });
}

void ItemListWindow::変更() {
    if (const StoredItem* stored = selected())
        save(stored->id);
}

void ItemListWindow::廃止() {
    const StoredItem* stored = selected();
    if (!stored)
        return;
    // Copied because the pointer points into items_, which a reload replaces.
    const StoredItem chosen = *stored;
    setBusy(true);
    editor_.retire(chosen, this, [this](bool done) { afterChange(done); });
}

void ItemListWindow::取り込み() {
    setBusy(true);
    // Importing needs no selection; the editor reports the outcome through afterChange.
    editor_.importFile(this, [this](bool done) { afterChange(done); });
}

} // namespace ledger
