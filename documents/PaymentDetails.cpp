#include "documents/PaymentDetails.h"

#include "documents/PageRenderer.h"
#include "slip/Slip.h"

#include <algorithm>

#include <QStringList>

namespace documents {

namespace {

// Text keeps this far from the rules and texts around it.
constexpr int kGap = 60;
// The framed total's top edge in each layout: the room ends above it.
constexpr int kPrintFrameTop = 4080;
constexpr int kScreenFrameTop = 2760;
constexpr double kLargest = 8.25;
constexpr double kSizeStep = 0.25;

// The lines of the box at one size: the head lines as they are, then each group's
// pieces joined by blanks, a group starting on a line of its own and going on to the
// next line where the box is too narrow.
QStringList linesAt(const PageItem& item, const QStringList& head, const std::vector<QStringList>& groups,
                    double size) {
    QStringList lines = head;
    for (const QStringList& pieces : groups) {
        QString line;
        for (const QString& piece : pieces) {
            const QString joined = line.isEmpty() ? piece : line + u' ' + piece;
            if (line.isEmpty() || PageRenderer::lineWidth(item, joined, size) <= item.width) {
                line = joined;
                continue;
            }
            lines << line;
            line = piece;
        }
        lines << line;
    }
    return lines;
}

// Sets the item's text and size to the largest size at which every line stands whole in
// the box, down to the smallest readable one.
void fitLines(PageItem& item, const QStringList& head, const std::vector<QStringList>& groups) {
    for (double size = kLargest;; size -= kSizeStep) {
        size = std::max(size, kSmallestReadablePoints);
        const QStringList lines = linesAt(item, head, groups, size);
        item.text = lines.join(u'\n');
        item.pointSize = size;
        const bool whole = std::all_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
            return PageRenderer::lineWidth(item, line, size) <= item.width;
        });
        if ((whole && PageRenderer::fitsAt(item, size)) || size <= kSmallestReadablePoints)
            return;
    }
}

} // namespace

QString dueDateText(const QDate& due) {
    return QStringLiteral("お支払期限　%1年%2月%3日")
        .arg(QString::number(due.year()), QString::number(due.month()), QString::number(due.day()));
}

void addPaymentDetails(DocumentPage& page, Layout layout, const slip::Slip& slip,
                       const slip::DocumentRules& rules, const slip::BankAccounts& accounts) {
    if (rules.rules != slip::TaxRules::Current)
        return;
    std::vector<QStringList> groups;
    for (const slip::BankAccount& account : accounts)
        if (!account.isEmpty())
            groups.push_back({account.bank, account.branch, account.type, account.number, account.holder});
    if (!groups.empty())
        groups.front().front().prepend(QStringLiteral("お振込先　"));
    const QDate due = slip.dueDate();
    if (!due.isValid() && groups.empty())
        return;
    // Copies: adding items may move the page's items.
    const PageItem request = page.item(QStringLiteral("Label5"));
    const PageItem issuer = page.item(QStringLiteral("社名"));
    const int left = request.left;
    const int top = request.top + request.height + kGap;
    const int bottom = (layout == Layout::Print ? kPrintFrameTop : kScreenFrameTop) - kGap;
    PageItem& item = page.addText(QStringLiteral("お支払期限・振込先"), left, top, issuer.left - kGap - left,
                                  bottom - top);
    fitLines(item, due.isValid() ? QStringList{dueDateText(due)} : QStringList{}, groups);
}

} // namespace documents
