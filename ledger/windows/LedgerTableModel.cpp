#include "ledger/windows/LedgerTableModel.h"

#include "calc/NumberText.h"
#include "ledger/LedgerBrowser.h"

#include <array>

namespace ledger {

namespace {

struct Column {
    const char16_t* heading;
    LedgerColumn order;
};

constexpr std::array<Column, 7> kColumns = {{
    {u"発行日", LedgerColumn::IssuedAt},
    {u"伝票日付", LedgerColumn::SlipDate},
    {u"種類", LedgerColumn::Kind},
    {u"伝票番号", LedgerColumn::SlipNumber},
    {u"発行先", LedgerColumn::Party},
    {u"金額", LedgerColumn::Total},
    {u"取消", LedgerColumn::Voided},
}};

} // namespace

LedgerTableModel::LedgerTableModel(LedgerBrowser& browser, QObject* parent)
    : QAbstractTableModel(parent), browser_(browser) {}

void LedgerTableModel::reload() {
    const int asked = ++asked_;
    searching_ = true;
    fetching_ = false;
    browser_.search(0, kPage, true, this, [this, asked](platform::Result<LedgerBrowser::Found> found) {
        if (asked != asked_)
            return;
        searching_ = false;
        beginResetModel();
        if (found) {
            summary_ = found->summary.value_or(LedgerSummary{});
            rows_ = std::move(found->entries);
            failure_.clear();
        } else {
            summary_ = {};
            rows_.clear();
            failure_ = found.reason();
        }
        endResetModel();
        emit searched();
    });
}

const LedgerEntry* LedgerTableModel::entryAt(int row) const {
    if (row < 0 || row >= int(rows_.size()))
        return nullptr;
    return &rows_[size_t(row)];
}

int LedgerTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LedgerTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(kColumns.size());
}

QVariant LedgerTableModel::data(const QModelIndex& index, int role) const {
    const LedgerEntry* entry = entryAt(index.row());
    if (!entry)
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == 5)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return entry->issuedDate.toString(Qt::ISODate);
    case 1:
        return entry->slipDateShown();
    case 2:
        return documents::kindInfo(entry->kind).previewName;
    case 3:
        return entry->slipNumber;
    case 4:
        return entry->honorific.isEmpty() ? entry->party : entry->party + QLatin1Char(' ') + entry->honorific;
    case 5:
        return entry->total ? calc::formatAmount(double(*entry->total)) : QString();
    case 6:
        if (!entry->voided())
            return QString();
        return role == Qt::ToolTipRole ? entry->voidReason : QStringLiteral("取消");
    default:
        return {};
    }
}

QVariant LedgerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(kColumns.size()))
        return {};
    return QString::fromUtf16(kColumns[size_t(section)].heading);
}

bool LedgerTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !searching_ && !fetching_ && qint64(rows_.size()) < summary_.count;
}

void LedgerTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    fetching_ = true;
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
                        beginInsertRows(QModelIndex(), int(rows_.size()),
                                        int(rows_.size() + more.size()) - 1);
                        for (LedgerEntry& entry : more)
                            rows_.push_back(std::move(entry));
                        endInsertRows();
                    });
}

void LedgerTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= int(kColumns.size()))
        return;
    browser_.setOrder({kColumns[size_t(column)].order, order == Qt::AscendingOrder});
    reload();
}

} // namespace ledger
