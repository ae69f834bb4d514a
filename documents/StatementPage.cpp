/*
 * Lays out the month's 合計請求書 on A4 pages measured in twips and returns one DocumentPage per sheet.
 * buildStatementPages first works out how many pages the delivery-note list needs. Then, for each
 * page, it draws the header, the list heading and that page's share of the notes. The last page
 * alone also gets the monthly figures, the per-rate breakdown, the due date and the accounts.
 * Items are found later by name, so the names given here, for example 今回御請求額 and 消費税額, are the
 * ones the page essentials point at.
 */
#include "documents/StatementPage.h"

#include "calc/NumberText.h"
#include "documents/PaymentDetails.h"

#include <algorithm>

namespace documents {

namespace {

// A4 portrait, in twips.
constexpr int kWidth = 11906;
constexpr int kHeight = 16838;
constexpr int kLeft = 850;
constexpr int kRight = kWidth - 850;
// The height of every text row and the step from one list row to the next.
constexpr int kRowHeight = 300;
constexpr int kListTop = 4300;       // the list's heading row
constexpr int kListBottom = 15900;   // where a page's rows stop
constexpr int kFiguresHeight = 5200; // the last page's figures, due date and accounts
constexpr int kFooterTop = 16150;

// The list's columns: date, number, amount, the reduced share.
constexpr int kDateLeft = kLeft;
constexpr int kNumberLeft = kLeft + 2200;
constexpr int kAmountRight = kLeft + 7400;
constexpr int kReducedRight = kRight;

// A QDate as 2006年5月4日, with no zero padding. An invalid date, such as an unset period start,
// closing or line date, gives an empty string, so the header then shows its label alone.
QString dateText(const QDate& date) {
    return date.isValid() ? QStringLiteral("%1年%2月%3日")
                                .arg(QString::number(date.year()), QString::number(date.month()),
                                     QString::number(date.day()))
                          : QString();
}

// Places a right-aligned, single-line amount by its right edge: the item starts at right − width.
// Callers therefore pass the column's right edge, not its left.
PageItem& amountAt(DocumentPage& page, const QString& name, int right, int top, int width,
                   const QString& text, double points = 9.0) {
    PageItem& item = page.addText(name, right - width, top, width, kRowHeight, text);
    item.align = TextAlign::Right;
    item.oneLine = true;
    item.pointSize = points;
    return item;
}

// Drawn on every page: the title, closing date, period, customer line and issuer block repeat, the
// greeting appears only on page 1, and the footer reads number / pages, e.g. 2 / 3.
void addHeader(DocumentPage& page, const StatementContent& content, int number, int pages) {
    PageItem& title =
        page.addText(QStringLiteral("表題"), kLeft, 700, kRight - kLeft, 600, QStringLiteral("合計請求書"));
    title.align = TextAlign::Centre;
    title.pointSize = 20;
    title.bold = true;
    title.fontFace = kMincho;

    PageItem& closing = page.addText(QStringLiteral("締日"), kRight - 4200, 1450, 4200, kRowHeight,
                                     QStringLiteral("締日　") + dateText(content.closing));
    closing.align = TextAlign::Right;
    PageItem& period = page.addText(
        QStringLiteral("対象期間"), kRight - 4200, 1750, 4200, kRowHeight,
        QStringLiteral("対象期間　%1～%2").arg(dateText(content.periodStart), dateText(content.closing)));
    period.align = TextAlign::Right;
    period.shrinkToFit = true;

    PageItem& customer = page.addText(QStringLiteral("請求先"), kLeft, 1600, 5600, 450,
                                      content.customer + QStringLiteral("　") + content.honorific);
    customer.pointSize = 14;
    customer.shrinkToFit = true;
    page.addLine(kLeft, 2080, kLeft + 5600, 2080);
    if (number == 1)
        page.addText(QStringLiteral("挨拶"), kLeft, 2250, 5600, kRowHeight,
                     QStringLiteral("下記のとおり、ご請求申し上げます。"));

    // The issuer block, with the registration number where there is one.
    int top = 2150;
    // Empty issuer fields are skipped and the next one moves up, so the block has no gaps. The
    // registration number takes the row after the last field shown, e.g. 2150 + 2 × 300 = 2750
    // when only the company and one address are set.
    for (const auto& [name, text] : {std::pair{QStringLiteral("発行会社"), content.issuer.company},
                                     std::pair{QStringLiteral("住所1"), content.issuer.address1},
                                     std::pair{QStringLiteral("住所2"), content.issuer.address2},
                                     std::pair{QStringLiteral("担当者"), content.issuer.person}}) {
        if (text.isEmpty())
            continue;
        PageItem& line = page.addText(name, kRight - 4600, top, 4600, kRowHeight, text);
        line.shrinkToFit = true;
        if (name == QStringLiteral("発行会社")) {
            line.pointSize = 11;
            line.bold = true;
        }
        top += kRowHeight;
    }
    if (!content.registrationNumber.isEmpty())
        page.addText(QStringLiteral("登録番号"), kRight - 4600, top, 4600, kRowHeight,
                     QStringLiteral("登録番号　") + content.registrationNumber);

    PageItem& pageNumber = page.addText(QStringLiteral("ページ"), kLeft, kFooterTop, kRight - kLeft,
                                        kRowHeight, QStringLiteral("%1 / %2").arg(number).arg(pages));
    pageNumber.align = TextAlign::Centre;
}

void addListHeading(DocumentPage& page) {
    const int top = kListTop;
    page.addText(QStringLiteral("見出し日付"), kDateLeft + 60, top, 2000, kRowHeight, QStringLiteral("日付"));
    page.addText(QStringLiteral("見出し伝票番号"), kNumberLeft, top, 2800, kRowHeight,
                 QStringLiteral("伝票番号"));
    amountAt(page, QStringLiteral("見出し金額"), kAmountRight - 60, top, 2200, QStringLiteral("金額"));
    amountAt(page, QStringLiteral("見出し軽減"), kReducedRight - 60, top, 3800,
             QStringLiteral("うち軽減税率対象 ※"));
    // A width-2 rule just above the heading row and a thin one 20 twips below it.
    page.addLine(kLeft, top - 40, kRight, top - 40, 2);
    page.addLine(kLeft, top + kRowHeight + 20, kRight, top + kRowHeight + 20);
}

// Item names carry the note's 1-based position in the whole list, not on its page, so they stay
// distinct across pages: the 38th note is 日付38, 金額38 and so on. The ※ column stays empty when the
// note has no reduced-rate part.
void addLine(DocumentPage& page, const StatementLine& line, int index, int top) {
    const QString n = QString::number(index);
    page.addText(QStringLiteral("日付") + n, kDateLeft + 60, top, 2000, kRowHeight, dateText(line.date));
    PageItem& number =
        page.addText(QStringLiteral("伝票番号") + n, kNumberLeft, top, 2800, kRowHeight, line.slipNumber);
    number.shrinkToFit = true;
    amountAt(page, QStringLiteral("金額") + n, kAmountRight - 60, top, 2200, yenText(line.amount));
    if (line.reducedAmount != 0)
        amountAt(page, QStringLiteral("軽減") + n, kReducedRight - 60, top, 3800,
                 QStringLiteral("※ ") + yenText(line.reducedAmount));
}

// The boxes of the figures, the rates, the due date and the accounts.
void addFigures(DocumentPage& page, const StatementContent& content, int top) {
    // The six boxes sit side by side in this order. Each figure item is named by its caption
    // alone, which is how the essentials find the total and the tax. The last box, 今回御請求額, gets a
    // width-2 frame and a bold 11-point figure.
    const std::pair<QString, qint64> boxes[] = {
        {QStringLiteral("前回御請求額"), content.previousBilled},
        {QStringLiteral("御入金額"), content.received},
        {QStringLiteral("繰越金額"), content.carriedForward},
        {QStringLiteral("今回御買上額"), content.purchases},
        {QStringLiteral("消費税額"), content.tax},
        {QStringLiteral("今回御請求額"), content.billed},
    };
    // (11056 − 850) / 6 = 1701 twips per box, which fills the text width exactly.
    const int boxWidth = (kRight - kLeft) / 6;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        const int left = kLeft + static_cast<int>(i) * boxWidth;
        const bool last = i + 1 == std::size(boxes);
        page.addRectangle(left, top, left + boxWidth, top + 800, last ? 2 : 1);
        // Splits each 800-twip box 350 twips down: caption above, amount below.
        page.addLine(left, top + 350, left + boxWidth, top + 350);
        PageItem& caption = page.addCaption(boxes[i].first + QStringLiteral("見出し"), left + 40, top + 30,
                                            boxWidth - 80, kRowHeight, boxes[i].first);
        caption.align = TextAlign::Centre;
        PageItem& figure = amountAt(page, boxes[i].first, left + boxWidth - 80, top + 420, boxWidth - 160,
                                    yenText(boxes[i].second), last ? 11.0 : 10.0);
        figure.bold = last;
    }

    // 今回御買上額 per rate: the taxable amount and the tax rounded once over the month.
    int row = top + 1050;
    // The breakdown starts 1050 below the boxes' top, leaving 250 twips under them. Its heading
    // says whether the per-rate amounts include tax.
    page.addText(QStringLiteral("税率別見出し"), kLeft, row, 3000, kRowHeight,
                 content.taxInclusive ? QStringLiteral("今回御買上額の内訳（税込）")
                                      : QStringLiteral("今回御買上額の内訳（税抜）"));
    row += kRowHeight + 40;
    int index = 0;
    for (const StatementRate& rate : content.rates) {
        const QString n = QString::number(++index);
        // One row per StatementRate, in the order given, named 税率1, 対象額1, 消費税1 and so on. A
        // reduced rate carries the ※ that the note below explains.
        page.addText(QStringLiteral("税率") + n, kLeft + 200, row, 2600, kRowHeight,
                     rate.reduced ? QStringLiteral("%1%対象 ※").arg(rate.rate)
                                  : QStringLiteral("%1%対象").arg(rate.rate));
        amountAt(page, QStringLiteral("対象額") + n, kLeft + 5200, row, 2200, yenText(rate.taxable));
        page.addText(QStringLiteral("消費税見出し") + n, kLeft + 5500, row, 1000, kRowHeight,
                     QStringLiteral("消費税"));
        amountAt(page, QStringLiteral("消費税") + n, kLeft + 8200, row, 1600, yenText(rate.tax));
        row += kRowHeight;
    }
    // The non-taxable row and the ※ note are printed even when there are no rates or the
    // non-taxable amount is zero.
    page.addText(QStringLiteral("対象外見出し"), kLeft + 200, row, 2600, kRowHeight,
                 QStringLiteral("対象外"));
    amountAt(page, QStringLiteral("対象外"), kLeft + 5200, row, 2200, yenText(content.nonTaxable));
    row += kRowHeight;
    page.addText(QStringLiteral("軽減の注記"), kLeft + 200, row, 6000, kRowHeight,
                 QStringLiteral("※は軽減税率（8%）対象"));
    row += kRowHeight + 200;

    // An invalid due date leaves out both the line and its row, so the accounts move up.
    if (content.due.isValid()) {
        PageItem& due = page.addText(QStringLiteral("お支払期限"), kLeft, row, 6000, kRowHeight,
                                     dueDateText(content.due));
        due.bold = true;
        row += kRowHeight;
    }
    // The お振込先 heading appears once, on the row of the first non-empty account. If every account
    // is empty, neither the heading nor any account line appears.
    bool heading = false;
    for (size_t i = 0; i < content.accounts.size(); ++i) {
        if (content.accounts[i].isEmpty())
            continue;
        if (!heading) {
            page.addText(QStringLiteral("振込先見出し"), kLeft, row, 2000, kRowHeight,
                         QStringLiteral("お振込先"));
            heading = true;
        }
        // Named by the account's position in accounts, so a skipped empty account leaves a gap in
        // the numbering: if the first is empty and the second is not, the only item is 振込先2.
        PageItem& account = page.addText(QStringLiteral("振込先%1").arg(i + 1), kLeft + 1400, row,
                                         kRight - kLeft - 1400, kRowHeight, content.accounts[i].line());
        account.shrinkToFit = true;
        row += kRowHeight;
    }
}

} // namespace

// Converts to double for calc::formatAmount, then prefixes ¥.
QString yenText(qint64 yen) {
    return QStringLiteral("¥") + calc::formatAmount(static_cast<double>(yen));
}

std::vector<DocumentPage> buildStatementPages(const StatementContent& content) {
    // Rows that fit between the first list row (kListTop + heading + 60) and kListBottom: (15900 −
    // 4300 − 300 − 60) / 300 = 37 on a full page.
    const int rowsPerPage = (kListBottom - kListTop - kRowHeight - 60) / kRowHeight;
    // On the last page the figures take kFiguresHeight off the bottom: (15900 − 5200 − 4300 − 300
    // − 60) / 300 = 20 rows.
    const int rowsOnLast = (kListBottom - kFiguresHeight - kListTop - kRowHeight - 60) / kRowHeight;
    // Pages of full lists, then a last page whose rows leave room for the figures.
    const int lines = static_cast<int>(content.lines.size());
    int pages = 1;
    // Adds pages of 37 notes until at most 20 remain for the last. With 50 notes, 50 > 20 but 50 −
    // 37 = 13 fits, so there are 2 pages. With 57 notes there are 2 pages and 20 on the last. With
    // no notes there is a single page.
    while (lines - (pages - 1) * rowsPerPage > rowsOnLast)
        ++pages;

    // The last page carries at least one note above the figures, so that they never
    // stand alone after a full page.
    const int onLast = std::max(std::min(lines, 1), lines - (pages - 1) * rowsPerPage);

    std::vector<DocumentPage> result;
    int next = 0;
    for (int number = 1; number <= pages; ++number) {
        DocumentPage page(kWidth, kHeight);
        addHeader(page, content, number, pages);
        addListHeading(page);
        // Earlier pages take up to 37 notes but never eat into onLast, the share kept for the last
        // page. With 37 notes, onLast is max(1, 0) = 1, so page 1 takes min(37, 37 − 1 − 0) = 36
        // and page 2 takes 1. With 80 notes the pages take 37, 37 and 6.
        const int room = number == pages ? onLast : std::min(rowsPerPage, lines - onLast - next);
        // The first row sits 60 twips under the heading row, matching the 60 subtracted in
        // rowsPerPage.
        int top = kListTop + kRowHeight + 60;
        for (int i = 0; i < room && next < lines; ++i, ++next) {
            addLine(page, content.lines[static_cast<size_t>(next)], next + 1, top);
            top += kRowHeight;
        }
        // Closing rule under the last row drawn; on a page with no rows it falls directly under
        // the heading.
        page.addLine(kLeft, top + 20, kRight, top + 20);
        if (number == pages)
            addFigures(page, content, std::max(top + 300, kListBottom - kFiguresHeight + 200));
        PageEssentials essentials;
        essentials.kind = DocumentKind::MonthlyInvoice;
        essentials.title = QStringLiteral("表題");
        essentials.recipient = QStringLiteral("請求先");
        essentials.date = QStringLiteral("締日");
        // Only the last page holds the figure boxes, so only its essentials name the total and tax
        // items.
        if (number == pages) {
            essentials.total = QStringLiteral("今回御請求額");
            essentials.tax = QStringLiteral("消費税額");
        }
        page.setEssentials(essentials);
        result.push_back(std::move(page));
    }
    return result;
}

} // namespace documents
