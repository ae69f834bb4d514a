/*
 * Checks buildStatementPages, which spreads a statement's notes over as many pages as they need.
 * contentOf fills the same content with a given number of notes, wide figures, and a reduced-rate
 * share on every even note, so the tests vary only the note count. Items are found by name, and
 * per-note names are numbered from 1 across all pages.
 */
#include "documents/StatementPage.h"
#include "documents/PageRenderer.h"

#include <QRectF>
#include <gtest/gtest.h>

using namespace documents;

namespace {

StatementContent contentOf(int notes) {
    StatementContent content;
    content.issuer.company = QStringLiteral("ペリド製パン");
    content.registrationNumber = QStringLiteral("T1234567890122");
    content.customer = QStringLiteral("喫茶ミモザ");
    content.honorific = QStringLiteral("御中");
    content.periodStart = QDate(2026, 11, 1);
    content.closing = QDate(2026, 11, 30);
    content.due = QDate(2026, 12, 31);
    content.accounts[0] = {QStringLiteral("みどり銀行"), QStringLiteral("本店"), QStringLiteral("普通"),
                           QStringLiteral("1234567"), QStringLiteral("ペリドセイパン")};
    content.rates = {{QStringLiteral("10"), 8114, 811, false}, {QStringLiteral("8"), 24325, 1946, true}};
    // The widest billed figure, so the ink-box check below also covers long figures.
    content.billed = 9999999999;
    // Note i is dated 1 + i % 30, which stays within November; odd notes carry no reduced share
    // and even notes carry 1,234,567.
    for (int i = 1; i <= notes; ++i)
        content.lines.push_back(
            {QDate(2026, 11, 1 + i % 30), QStringLiteral("N-%1").arg(i), 123456789, i % 2 ? 0 : 1234567});
    return content;
}

// However many notes, each is listed once, in order, over pages numbered "n / N"; the
// figures stand on the last page only; and every text stands inside its page.
TEST(StatementPage, ListsEveryNoteOnceOverNumberedPagesWithTheFiguresOnTheLast) {
    // Counts near and past page breaks; even 0 notes must give one page.
    for (const int notes : {0, 8, 23, 24, 60, 200}) {
        SCOPED_TRACE(notes);
        const std::vector<DocumentPage> pages = buildStatementPages(contentOf(notes));
        ASSERT_FALSE(pages.empty());
        int listed = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            const DocumentPage& page = pages[p];
            const bool last = p + 1 == pages.size();
            EXPECT_EQ(page.find(QStringLiteral("ページ"))->text,
                      QStringLiteral("%1 / %2").arg(p + 1).arg(pages.size()));
            EXPECT_EQ(page.find(QStringLiteral("今回御請求額")) != nullptr, last);
            EXPECT_EQ(page.find(QStringLiteral("お支払期限")) != nullptr, last);
            // listed carries over between pages, so numbering must go on from the previous page;
            // the loop stops at the first number missing from this page.
            for (const PageItem* number = nullptr;
                 (number = page.find(QStringLiteral("伝票番号%1").arg(listed + 1))) != nullptr;) {
                ++listed;
                EXPECT_EQ(number->text, QStringLiteral("N-%1").arg(listed));
            }
            const QRectF sheet(0, 0, page.width(), page.height());
            for (const PageItem& item : page.items()) {
                if (item.kind != PageItemKind::Text || item.text.isEmpty())
                    continue;
                // The painted ink of each non-empty text must fit on the sheet.
                EXPECT_TRUE(sheet.contains(PageRenderer::inkBox(item)))
                    << item.name.toStdString() << " on page " << p + 1;
            }
            // The list's rows never run into the figures below them.
            if (last && listed > 0) {
                const PageItem* lastRow = page.find(QStringLiteral("金額%1").arg(listed));
                ASSERT_NE(lastRow, nullptr);
                EXPECT_LT(lastRow->top + lastRow->height, page.find(QStringLiteral("前回御請求額"))->top);
            }
        }
        EXPECT_EQ(listed, notes);
    }
}

TEST(StatementPage, MarksTheReducedRateAndItsShareOfEachNote) {
    const DocumentPage page = buildStatementPages(contentOf(2)).back();
    // The rate marked true in contentOf is labelled with ※.
    EXPECT_EQ(page.find(QStringLiteral("税率2"))->text, QStringLiteral("8%対象 ※"));
    EXPECT_EQ(page.find(QStringLiteral("税率1"))->text, QStringLiteral("10%対象"));
    // Note 1 is odd, so it has no reduced share and no 軽減1 item; note 2's share shows after ※.
    EXPECT_EQ(page.find(QStringLiteral("軽減1")), nullptr);
    EXPECT_EQ(page.find(QStringLiteral("軽減2"))->text, QStringLiteral("※ ¥1,234,567"));
    EXPECT_EQ(page.find(QStringLiteral("お支払期限"))->text, QStringLiteral("お支払期限　2026年12月31日"));
    EXPECT_EQ(page.find(QStringLiteral("登録番号"))->text, QStringLiteral("登録番号　T1234567890122"));
}

} // namespace
