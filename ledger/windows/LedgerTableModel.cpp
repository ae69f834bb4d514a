/*
 * A table model over ledger entries found through LedgerBrowser. Reload fetches the first page of
 * kPage entries with the summary and sales, and fetchMore adds pages as the view scrolls until the
 * summary's count is reached. Every search captures the value of asked_, and its answer is dropped
 * if asked_ has changed since, so a reload, sort or showWaiting makes older answers stale.
 * showWaiting shows entries not yet sent in a grey italic style, with no number and no sorting.
 * sort passes the column's order to the browser and searches again.
 */
#include "ledger/windows/LedgerTableModel.h"

#include "calc/NumberText.h"
#include "ledger/LedgerBrowser.h"
#include "ledger/SalesSummary.h"

#include <QBrush>
#include <QFont>
#include <array>
#include <optional>

namespace ledger {

namespace {

// amount marks columns shown right-aligned as yen figures.
struct Column {
    const char16_t* heading;
    // The order the ledger sorts the column by; none for the per-rate figures, which the
    // search indexes do not hold.
    std::optional<LedgerColumn> order;
    bool amount = false;
};

// The entry number first, as void and verify name it; the per-rate figures and who
// recorded last, hidden until asked for from the heading's menu.
constexpr std::array<Column, 14> kColumns = {{
    {u"番号", LedgerColumn::IssuedAt},
    {u"発行日", LedgerColumn::IssuedAt},
    {u"伝票日付", LedgerColumn::SlipDate},
    {u"種類", LedgerColumn::Kind},
    {u"伝票番号", LedgerColumn::SlipNumber},
    {u"発行先", LedgerColumn::Party},
    {u"金額", LedgerColumn::Total, true},
    {u"取消", LedgerColumn::Voided},
    {u"8%対象額", std::nullopt, true},
    {u"8%消費税", std::nullopt, true},
    {u"10%対象額", std::nullopt, true},
    {u"10%消費税", std::nullopt, true},
    {u"対象外", std::nullopt, true},
    {u"記録者", std::nullopt},
}};

} // namespace

LedgerTableModel::LedgerTableModel(LedgerBrowser& browser, QObject* parent)
    : QAbstractTableModel(parent), browser_(browser) {}

// Shows entries waiting to be sent in place of search results; clearing both flags lets a later
// reload start cleanly.
void LedgerTableModel::showWaiting(std::vector<LedgerEntry> entries) {
    ++asked_; // a search still out is no longer wanted
    searching_ = false;
    fetching_ = false;
    beginResetModel();
    rows_ = std::move(entries);
    summary_ = {};
    failure_.clear();
    waitingRows_ = true;
    endResetModel();
}

void LedgerTableModel::reload() {
    waitingRows_ = false;
    // Each search takes a new number; an answer whose number is no longer current returns without
    // changing anything.
    const int asked = ++asked_;
    // searching_ stops fetchMore from asking for further pages until the first page has arrived.
    searching_ = true;
    fetching_ = false;
    browser_.search(0, kPage, true, this, [this, asked](platform::Result<LedgerBrowser::Found> found) {
        if (asked != asked_)
            return;
        searching_ = false;
        beginResetModel();
        if (found) {
            // A missing summary or sales figure becomes its default value.
            summary_ = found->summary.value_or(LedgerSummary{});
            sales_ = found->sales.value_or(SalesSummary{});
            rows_ = std::move(found->entries);
            failure_.clear();
        } else {
            summary_ = {};
            sales_ = {};
            rows_.clear();
            failure_ = found.reason();
        }
        endResetModel();
        // Emitted after a successful search and after a failed one alike.
        emit searched();
    });
}

// Returns null for any row outside the loaded entries.
const LedgerEntry* LedgerTableModel::entryAt(int row) const {
    if (row < 0 || row >= int(rows_.size()))
        return nullptr;
    return &rows_[size_t(row)];
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: items have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(kColumns.size());
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    const LedgerEntry* entry = entryAt(index.row());
    if (!entry)
        return {};
    if (index.column() < 0 || index.column() >= int(kColumns.size()))
        return {};
    // Alignment is answered before the waiting style, so amounts stay right-aligned on waiting
    // rows as well.
    if (role == Qt::TextAlignmentRole && kColumns[size_t(index.column())].amount)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Not in the ledger yet: set apart in slanted grey, and said in the number's place.
    if (waitingRows_ && role == Qt::FontRole) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    if (waitingRows_ && role == Qt::ForegroundRole)
        return QBrush(Qt::darkGray);
    // Only display and tool tip text remain; the tool tip shows the display text except where a
    // column gives its own.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // A waiting entry has no ledger number yet, so column 0 says it is waiting instead.
    if (waitingRows_ && index.column() == 0)
        return role == Qt::ToolTipRole
                   ? QStringLiteral("サーバーへの送信を待っています。番号は送信したときに付きます。")
                   : QStringLiteral("送信待ち");
    // The per-rate figures are worked out on each call, for whichever column is asked for.
    const EntryRates rates = ratesOf(*entry);
    const auto yen = [](qint64 amount) { return calc::formatAmount(double(amount)); };
    switch (index.column()) {
    case 0:
        return QString::number(entry->id);
    case 1:
        return entry->issuedDate.toString(Qt::ISODate);
    case 2:
        return entry->slipDateShown();
    case 3:
        return documents::kindInfo(entry->kind).previewName;
    case 4:
        return entry->slipNumber;
    case 5:
        // For example, party A with honorific B shows as "A B"; with no honorific, only the party.
        return entry->honorific.isEmpty() ? entry->party : entry->party + QLatin1Char(' ') + entry->honorific;
    case 6:
        // An entry with no total shows an empty cell instead of a zero.
        return entry->total ? yen(*entry->total) : QString();
    case 7:
        // The reason in the cell, and whole in the tool tip when the column is narrow.
        if (!entry->voided())
            return QString();
        return role == Qt::ToolTipRole ? entry->voidReason
                                       : QStringLiteral("取消（%1）").arg(entry->voidReason);
    case 8:
        return yen(rates.rate8.taxable);
    case 9:
        return yen(rates.rate8.tax);
    case 10:
        return yen(rates.rate10.taxable);
    case 11:
        return yen(rates.rate10.tax);
    case 12:
        return yen(entry->nonTaxable);
    case 13:
        if (entry->voided())
            return QStringLiteral("%1（取消: %2）").arg(entry->recordedBy, entry->voidRecordedBy);
        return entry->recordedBy;
    default:
        return {};
    }
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headings are given; the rows have no headings.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(kColumns.size()))
        return {};
    return QString::fromUtf16(kColumns[size_t(section)].heading);
}

bool LedgerTableModel::canFetchMore(const QModelIndex& parent) const {
    // True only outside a search or fetch and while fewer rows are loaded than the summary counts;
    // for example, 100 rows of 250 can fetch more.
    return !parent.isValid() && !searching_ && !fetching_ && qint64(rows_.size()) < summary_.count;
}

void LedgerTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    fetching_ = true;
    // Reads asked_ without increasing it, so this page still counts as part of the current search,
    // and a reload or sort in between makes it stale.
    const int asked = asked_;
    browser_.search(qint64(rows_.size()), kPage, false, this,
                    [this, asked](platform::Result<LedgerBrowser::Found> found) {
                        if (asked != asked_)
                            return;
                        // A page that could not be read ends the fetching until the next search,
                        // so that a failing ledger is not asked again at every scroll.
                        if (!found || found->entries.empty())
                            return;
                        fetching_ = false;
                        std::vector<LedgerEntry>& more = found->entries;
                        // With 100 rows loaded and 50 more arriving, rows 100 to 149 are inserted.
                        beginInsertRows(QModelIndex(), int(rows_.size()),
                                        int(rows_.size() + more.size()) - 1);
                        for (LedgerEntry& entry : more)
                            rows_.push_back(std::move(entry));
                        endInsertRows();
                    });
}

void LedgerTableModel::sort(int column, Qt::SortOrder order) {
    // The waiting entries are not the ledger's to sort.
    if (waitingRows_ || column < 0 || column >= int(kColumns.size()) || !kColumns[size_t(column)].order)
        return;
    // The browser sorts the whole ledger; the view then starts again from the first page.
    browser_.setOrder({*kColumns[size_t(column)].order, order == Qt::AscendingOrder});
    reload();
}

} // namespace ledger
