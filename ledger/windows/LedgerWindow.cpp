#include "ledger/windows/LedgerWindow.h"

#include "ledger/LedgerBrowser.h"
#include "ledger/windows/LedgerTableModel.h"
#include "ledger/windows/VoidDialog.h"
#include "platform/windows/AnnouncingLabel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ledger {

namespace {

// The condition boxes: name (also the accessible name), the label before it, the
// row and column of the grid, and what a user types there.
struct Box {
    const char16_t* name;
    const char16_t* label;
    int row;
    int column;
    const char16_t* placeholder;
};

constexpr Box kBoxes[] = {
    {u"伝票日付から", u"伝票日付(&D)", 0, 0, u"YYYY-MM-DD"},
    {u"伝票日付まで", u"～", 0, 2, u"YYYY-MM-DD"},
    {u"発行日から", u"発行日(&I)", 1, 0, u"YYYY-MM-DD"},
    {u"発行日まで", u"～", 1, 2, u"YYYY-MM-DD"},
    {u"金額から", u"金額(&A)", 2, 0, u"円"},
    {u"金額まで", u"～", 2, 2, u"円"},
    {u"発行先検索", u"発行先(&N)", 3, 0, u"名前の一部"},
};

} // namespace

LedgerWindow::LedgerWindow(LedgerBrowser& browser, QWidget* parent) : QDialog(parent), browser_(browser) {
    setObjectName(QStringLiteral("発行履歴"));
    setWindowTitle(QStringLiteral("発行履歴"));

    auto* conditions = new QGridLayout;
    for (const Box& spec : kBoxes) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf16(spec.name));
        edit->setAccessibleName(QString::fromUtf16(spec.name));
        edit->setPlaceholderText(QString::fromUtf16(spec.placeholder));
        auto* label = new QLabel(QString::fromUtf16(spec.label), this);
        label->setBuddy(edit);
        conditions->addWidget(label, spec.row, spec.column);
        conditions->addWidget(edit, spec.row, spec.column + 1);
        connect(edit, &QLineEdit::textChanged, this, [this] { applyConditions(); });
    }
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("種類選択"));
    kind_->setAccessibleName(QStringLiteral("種類選択"));
    kind_->addItem(QStringLiteral("すべて"));
    for (documents::DocumentKind kind : documents::kLedgerKinds)
        kind_->addItem(documents::kindInfo(kind).previewName, static_cast<int>(kind));
    auto* kindLabel = new QLabel(QStringLiteral("種類(&K)"), this);
    kindLabel->setBuddy(kind_);
    conditions->addWidget(kindLabel, 3, 2);
    conditions->addWidget(kind_, 3, 3);
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { applyConditions(); });

    model_ = new LedgerTableModel(browser_, this);
    connect(model_, &LedgerTableModel::searched, this, [this] {
        busy_->stop();
        // The first found is the chosen one until the user picks another, so the
        // commands work from the keyboard at once.
        if (model_->rowCount() > 0)
            table_->selectRow(0);
        showSummary();
    });
    // A search that takes a while says so; a quick one does not flicker the line.
    busy_ = new QTimer(this);
    busy_->setSingleShot(true);
    busy_->setInterval(300);
    connect(busy_, &QTimer::timeout, this,
            [this] { summary_->showQuietly(QStringLiteral("検索しています…")); });
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("発行履歴一覧"));
    table_->setAccessibleName(QStringLiteral("発行履歴一覧"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move within the table; Tab leaves it, as in every desktop table.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The newest first until a heading is clicked.
    table_->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // The per-rate figures are there for whoever asks, from the heading's menu.
    for (int column = LedgerTableModel::kFirstRateColumn; column < model_->columnCount(); ++column)
        table_->setColumnHidden(column, true);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { columnMenu()->popup(table_->horizontalHeader()->mapToGlobal(at)); });
    table_->setSortingEnabled(true);
    connect(table_, &QTableView::doubleClicked, this, [this] { openPdf(); });

    // Read as its text (the count, the total, a date typed wrongly), not by a fixed name.
    summary_ = new platform::AnnouncingLabel(this);
    summary_->setObjectName(QStringLiteral("件数と合計"));
    summary_->setAccessibleDescription(QStringLiteral("件数と合計"));

    // What is shown, per kind, and 売上 for the accountant; the tool tip says how it is counted.
    sales_ = new QLabel(this);
    sales_->setObjectName(QStringLiteral("売上"));
    sales_->setAccessibleDescription(QStringLiteral("売上"));
    sales_->setWordWrap(true);
    sales_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sales_->setToolTip(salesRule());

    // Nothing waits unseen: the entries kept while the server was away, and a way to send them.
    waiting_ = new QLabel(this);
    waiting_->setObjectName(QStringLiteral("送信待ち"));
    // Read as the sentence it shows (how many wait), like the count above it.
    waiting_->setAccessibleDescription(QStringLiteral("送信待ち"));
    send_ = new QPushButton(QStringLiteral("送信(&U)"), this);
    send_->setObjectName(QStringLiteral("送信"));
    send_->setAccessibleName(QStringLiteral("送信"));
    send_->setAutoDefault(false);
    connect(send_, &QPushButton::clicked, this, [this] {
        setBusy(QStringLiteral("送信しています…"));
        browser_.sendWaiting(this, [this] {
            setBusy({});
            // Sent while the server was away: it may answer now.
            if (ledgerOpen_)
                applyConditions();
            else
                openLedger();
        });
    });
    commands_ << send_;

    // While the ledger cannot be read: why, and a way to try again.
    away_ = new platform::AnnouncingLabel(this);
    away_->setObjectName(QStringLiteral("発行履歴を読めません"));
    away_->setAccessibleDescription(QStringLiteral("発行履歴を読めません"));
    away_->setWordWrap(true);
    away_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    away_->hide();
    retry_ = new QPushButton(QStringLiteral("再試行(&R)"), this);
    retry_->setObjectName(QStringLiteral("再試行"));
    retry_->setAccessibleName(QStringLiteral("再試行"));
    retry_->setAutoDefault(false);
    retry_->hide();
    connect(retry_, &QPushButton::clicked, this, [this] { openLedger(); });
    commands_ << retry_;
    opened_ = new platform::AnnouncingLabel(this);
    opened_->setObjectName(QStringLiteral("開いたPDF"));
    opened_->setAccessibleDescription(QStringLiteral("開いたPDF"));
    opened_->setWordWrap(true);
    opened_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    opened_->hide();

    auto* waitingRow = new QHBoxLayout;
    waitingRow->addWidget(waiting_, 1);
    waitingRow->addWidget(send_);

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const char16_t* name, const char16_t* caption, auto command) {
        auto* button = new QPushButton(QString::fromUtf16(caption), this);
        button->setObjectName(QString::fromUtf16(name));
        button->setAccessibleName(QString::fromUtf16(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, command);
        buttons->addWidget(button);
        return button;
    };
    commands_ << addButton(u"PDFを開く", u"PDFを開く(&O)", [this] { openPdf(); });
    commands_ << addButton(u"伝票を開く", u"伝票を開く(&L)", [this] { openSlip(); });
    commands_ << addButton(u"取消", u"取消(&V)...", [this] { voidChosen(); });
    buttons->addStretch();
    commands_ << addButton(u"CSV出力", u"CSV出力(&E)...", [this] {
        setBusy(QStringLiteral("書き出しています…"));
        browser_.exportCsv(this, [this] { setBusy({}); });
    });
    commands_ << addButton(u"PDF出力", u"PDF出力(&P)...", [this] {
        setBusy(QStringLiteral("書き出しています…"));
        browser_.exportPdfs(this, [this] { setBusy({}); });
    });
    addButton(u"閉じる", u"閉じる(&C)", [this] { reject(); });

    auto* awayRow = new QHBoxLayout;
    awayRow->addWidget(away_, 1);
    awayRow->addWidget(retry_, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addLayout(awayRow);
    layout->addWidget(table_, 1);
    layout->addWidget(summary_);
    layout->addWidget(sales_);
    layout->addWidget(opened_);
    layout->addLayout(waitingRow);
    layout->addLayout(buttons);
    resize(820, 520);
    openLedger();
}

void LedgerWindow::openLedger() {
    setBusy(QStringLiteral("発行履歴を開いています…"));
    browser_.open(this, [this](platform::Result<> opened) {
        if (!opened) {
            setBusy({});
            showAway(opened.reason());
            return;
        }
        ledgerOpen_ = true;
        away_->hide();
        retry_->hide();
        setBusy({});
        applyConditions();
    });
}

void LedgerWindow::showAway(const QString& message) {
    ledgerOpen_ = false;
    away_->show();
    retry_->show();
    away_->announce(message);
    sales_->setText(QStringLiteral("発行履歴を読めないため、売上は集計していません。"));
    browser_.waitingEntries(this, [this](platform::Result<std::vector<LedgerEntry>> waiting) {
        if (ledgerOpen_)
            return;
        if (!waiting) {
            model_->showWaiting({});
            summary_->announce(QStringLiteral("送信待ちの記録を読めません。\n理由: ") + waiting.reason());
            return;
        }
        const qint64 count = qint64(waiting->size());
        model_->showWaiting(std::move(*waiting));
        if (count > 0)
            table_->selectRow(0);
        summary_->showQuietly(LedgerBrowser::waitingLine(count));
        showWaiting();
    });
}

void LedgerWindow::setBusy(const QString& what) {
    for (QPushButton* command : commands_)
        command->setEnabled(what.isEmpty());
    if (what.isEmpty()) {
        unsetCursor();
        if (ledgerOpen_ && !model_->searching())
            showSummary();
        return;
    }
    setCursor(Qt::BusyCursor);
    summary_->showQuietly(what);
}

QLineEdit* LedgerWindow::box(const QString& objectName) const {
    return findChild<QLineEdit*>(objectName);
}

void LedgerWindow::applyConditions() {
    // Only the ledger's entries are searched: the waiting ones stay shown as they are.
    if (!ledgerOpen_)
        return;
    TypedConditions typed;
    typed.slipFrom = box(QStringLiteral("伝票日付から"))->text();
    typed.slipTo = box(QStringLiteral("伝票日付まで"))->text();
    typed.issuedFrom = box(QStringLiteral("発行日から"))->text();
    typed.issuedTo = box(QStringLiteral("発行日まで"))->text();
    typed.minTotal = box(QStringLiteral("金額から"))->text();
    typed.maxTotal = box(QStringLiteral("金額まで"))->text();
    typed.party = box(QStringLiteral("発行先検索"))->text();
    if (kind_->currentIndex() > 0)
        typed.kind = static_cast<documents::DocumentKind>(kind_->currentData().toInt());
    const ReadConditions read = LedgerBrowser::readConditions(typed);
    browser_.setFilter(read.filter);
    problem_ = read.hint;
    busy_->start();
    model_->reload();
}

void LedgerWindow::showWaiting() {
    browser_.waitingCount(this, [this](platform::Result<qint64> waiting) {
        if (!waiting) {
            waiting_->setText(
                QStringLiteral("送信待ちの記録を数えられません。理由: %1").arg(waiting.reason()));
            waiting_->show();
            send_->hide();
            return;
        }
        waiting_->setText(
            *waiting > 0
                ? QStringLiteral("%1 件の記録が発行履歴のサーバーへの送信を待っています。").arg(*waiting)
                : QString());
        waiting_->setVisible(*waiting > 0);
        send_->setVisible(*waiting > 0);
    });
}

void LedgerWindow::showSummary() {
    if (!ledgerOpen_)
        return;
    showWaiting();
    // A search that could not run shows no count: 0 件 would say that nothing matched.
    if (!model_->failure().isEmpty()) {
        summary_->announce(QStringLiteral("検索できませんでした。理由: ") + model_->failure());
        return;
    }
    const QString text = LedgerBrowser::summaryLine(model_->summary(), problem_);
    sales_->setText(kindTalliesText(model_->sales()) + QLatin1Char('\n') + salesText(model_->sales()));
    // A condition that cannot be read is said at once; the count follows typing quietly.
    if (problem_.isEmpty())
        summary_->showQuietly(text);
    else
        summary_->announce(text);
}

QMenu* LedgerWindow::columnMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int column = LedgerTableModel::kFirstRateColumn; column < model_->columnCount(); ++column) {
        QAction* shown = menu->addAction(model_->headerData(column, Qt::Horizontal).toString());
        shown->setCheckable(true);
        shown->setChecked(!table_->isColumnHidden(column));
        connect(shown, &QAction::toggled, this,
                [this, column](bool on) { table_->setColumnHidden(column, !on); });
    }
    return menu;
}

const LedgerEntry* LedgerWindow::chosen() const {
    // A waiting entry is not in the ledger yet: nothing can be done with it there.
    if (model_->showingWaiting())
        return nullptr;
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model_->entryAt(rows.first().row());
}

void LedgerWindow::openPdf() {
    const LedgerEntry* entry = chosen();
    if (!entry)
        return;
    setBusy(QStringLiteral("PDF を用意しています…"));
    browser_.openPdf(*entry, this, [this](platform::Result<QString> copy) {
        setBusy({});
        // The viewer may fail where nobody sees it: where the copy is stays in the window.
        if (copy)
            opened_->announce(
                QStringLiteral(
                    "PDF をビューアーで開きます: %1（表示されないときは、このファイルを開いてください）")
                    .arg(*copy));
        else
            opened_->hide();
    });
}

void LedgerWindow::openSlip() {
    const LedgerEntry* entry = chosen();
    if (!entry)
        return;
    setBusy(QStringLiteral("伝票を読んでいます…"));
    browser_.openSlip(*entry, this, [this](bool opened) {
        setBusy({});
        if (opened)
            accept();
    });
}

void LedgerWindow::voidChosen() {
    const LedgerEntry* chosenEntry = chosen();
    if (!chosenEntry || chosenEntry->voided())
        return;
    const LedgerEntry entry = *chosenEntry;
    VoidDialog dialog(entry, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setBusy(QStringLiteral("取り消しています…"));
    browser_.voidEntry(entry, dialog.reason(), this, [this](platform::Result<> voided) {
        setBusy({});
        if (voided)
            applyConditions();
    });
}

} // namespace ledger
