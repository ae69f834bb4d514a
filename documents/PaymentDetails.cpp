#include "documents/PaymentDetails.h"

#include "documents/PieceFit.h"
#include "slip/Slip.h"
#include <QStringList>

namespace documents {

namespace {

// Text keeps this far from the rules and texts around it.
constexpr int kGap = 60;
// The framed total's top edge in each layout: the room ends above it.
constexpr int kPrintFrameTop = 4080;
constexpr int kScreenFrameTop = 2760;
constexpr double kLargest = 8.25;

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
    fitPieces(item, due.isValid() ? QStringList{dueDateText(due)} : QStringList{}, groups,
              QStringLiteral(" "), kLargest, kSmallestReadablePoints);
}

} // namespace documents
