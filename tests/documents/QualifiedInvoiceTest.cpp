// The registration number and the per-rate summary that today's rules add to the
// documents: where they go, what they say, and that every other item stays put.
#include "documents/QualifiedInvoice.h"
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"
#include "documents/ReceiptPage.h"

#include "calc/SlipCalculator.h"
#include "slip/BankAccount.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"
#include "slip/WindowVariables.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QRect>

namespace {

using documents::DocumentKind;
using documents::DocumentPage;
using documents::Layout;
using documents::PageItem;
using documents::PageItemKind;
using platform::MessageIcon;
using slip::SlipField;
using slip::TaxRules;

const QString kNumber = QStringLiteral("T1234567890122");
const slip::DocumentRules kQualified{TaxRules::Current, kNumber, QStringLiteral("ペリド商店")};

struct Line {
    const char* quantity;
    const char* price;
    bool nonTaxable = false;
};

// A slip as the calculation leaves it.
slip::Slip computed(bool tax1, std::initializer_list<Line> lines, const char* rate = "10") {
    slip::Slip slip;
    slip.setTax1(tax1);
    slip.setText(SlipField::税率, QString::fromUtf8(rate));
    int n = 0;
    for (const Line& line : lines) {
        ++n;
        slip.setText(slip::名称(n), QStringLiteral("品目"));
        slip.setText(slip::数量(n), QString::fromUtf8(line.quantity));
        slip.setText(slip::単価(n), QString::fromUtf8(line.price));
        slip.setCheck(n, line.nonTaxable);
    }
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;
    calc::SlipCalculator calculator(slip, vars, prompter);
    calculator.setRules(TaxRules::Current);
    calculator.計算開始処理();
    return slip;
}

bool sameItem(const PageItem& a, const PageItem& b) {
    return a.kind == b.kind && a.name == b.name && a.text == b.text && a.left == b.left && a.top == b.top &&
           a.width == b.width && a.height == b.height && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.color == b.color && a.pointSize == b.pointSize && a.align == b.align;
}

struct KindLayout {
    DocumentKind kind;
    Layout layout;
};

class QualifiedLayout : public testing::TestWithParam<KindLayout> {};

// The number and the summary are added; every item the layout had stays as it was, and
// the new ones overlap no other text and cross no rule.
TEST_P(QualifiedLayout, AddsTwoItemsInTheRoomTheLayoutLeaves) {
    const auto [kind, layout] = GetParam();
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    const slip::Slip slip = computed(false, {{"3", "1250"}, {"1", "500", true}});
    const DocumentPage seed = documents::buildItemisedPage(kind, layout, slip, settings, {});
    const DocumentPage today = documents::buildItemisedPage(kind, layout, slip, settings, kQualified);

    ASSERT_EQ(today.items().size(), seed.items().size() + 2);
    for (size_t i = 0, j = 0; i < seed.items().size(); ++i, ++j) {
        // The page's own items keep their order; the new ones may come between.
        while (j < today.items().size() && !sameItem(seed.items()[i], today.items()[j]))
            ++j;
        ASSERT_LT(j, today.items().size()) << seed.items()[i].name.toStdString() << " moved or changed";
    }

    const PageItem* number = today.find(QStringLiteral("登録番号"));
    const PageItem* summary = today.find(QStringLiteral("税率別内訳"));
    ASSERT_TRUE(number && summary);
    EXPECT_EQ(number->text, QStringLiteral("登録番号 T1234567890122"));
    EXPECT_EQ(summary->text, QStringLiteral("10%対象 3,750円(税抜)  消費税 375円  対象外 500円"));
    // The number sits under the person in charge, in the issuer block's column.
    const PageItem& person = *today.find(QStringLiteral("発行者"));
    EXPECT_EQ(number->left, person.left);
    EXPECT_GE(number->top, person.top + person.height);
    // The summary ends where the amounts end.
    const PageItem& amount = *today.find(QStringLiteral("合計1"));
    EXPECT_EQ(summary->left + summary->width, amount.left + amount.width);

    const QRect numberBox(number->left, number->top, number->width, number->height);
    for (const PageItem& item : seed.items()) {
        SCOPED_TRACE(item.name.toStdString());
        if (item.kind == PageItemKind::Line) {
            // No rule runs through either new item: the summary's band takes the page's width.
            const bool horizontal = item.y1 == item.y2;
            const int y = item.y1;
            if (horizontal) {
                EXPECT_FALSE(y > summary->top && y < summary->top + summary->height);
                EXPECT_FALSE(y > number->top && y < number->top + number->height &&
                             std::max(item.x1, item.x2) > number->left &&
                             std::min(item.x1, item.x2) < number->left + number->width);
            } else {
                EXPECT_FALSE(std::min(item.y1, item.y2) < summary->top + summary->height &&
                             std::max(item.y1, item.y2) > summary->top);
            }
            continue;
        }
        if (item.kind != PageItemKind::Text && item.kind != PageItemKind::Control)
            continue;
        const int left = item.autoWidth ? item.left - 3000 : item.left; // room for a long amount
        const QRect box(left, item.top, item.autoWidth ? 3000 : item.width, item.height);
        EXPECT_FALSE(box.intersects(numberBox));
        EXPECT_FALSE(item.top < summary->top + summary->height && item.top + item.height > summary->top);
    }
    EXPECT_LE(summary->top + summary->height, today.height());
}

INSTANTIATE_TEST_SUITE_P(Kinds, QualifiedLayout,
                         testing::Values(KindLayout{DocumentKind::Invoice, Layout::Print},
                                         KindLayout{DocumentKind::Invoice, Layout::Screen},
                                         KindLayout{DocumentKind::DeliveryNote, Layout::Print},
                                         KindLayout{DocumentKind::DeliveryNote, Layout::Screen},
                                         KindLayout{DocumentKind::Quotation, Layout::Print},
                                         KindLayout{DocumentKind::Quotation, Layout::Screen},
                                         KindLayout{DocumentKind::FreeForm, Layout::Print},
                                         KindLayout{DocumentKind::FreeForm, Layout::Screen}));

// Without today's rules, or without a number, the page is the one the settings alone give.
TEST(QualifiedItems, NoneWithoutTodaysRulesAndANumber) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regnumber", kNumber);
    const slip::Slip slip = computed(false, {{"3", "1250"}, {"1", "500", true}});
    const DocumentPage plain =
        documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings);
    for (const slip::DocumentRules& rules :
         {slip::DocumentRules{TaxRules::Seed, kNumber}, slip::DocumentRules{TaxRules::Current, QString()}}) {
        const DocumentPage page =
            documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings, rules);
        ASSERT_EQ(page.items().size(), plain.items().size());
        for (size_t i = 0; i < page.items().size(); ++i)
            EXPECT_TRUE(sameItem(page.items()[i], plain.items()[i])) << page.items()[i].name.toStdString();
        const DocumentPage receipt =
            documents::buildReceiptPage(slip, QImage(), rules, slip::IssuerInfo{"ペリド商店"});
        EXPECT_EQ(receipt.items().size(), documents::buildReceiptPage(slip, QImage()).items().size());
    }
    // The settings' own choice decides when none is given (the number is the stored issuer's).
    settings.write("perido", "Setting", "currentrules", "1");
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    EXPECT_NE(
        documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings).find("登録番号"),
        nullptr);
}

// The summary's numbers are the calculation's: the taxable total is the subtotal (or the
// tax-inclusive total) less the marked lines, and the tax is taken as written.
TEST(PerRateSummary, ReadsTheComputedFields) {
    const struct {
        const char* label;
        slip::Slip slip;
        const char* summary;
    } cases[] = {
        {"exclusive with a non-taxable line", computed(false, {{"3", "1050"}, {"1", "500", true}}),
         "10%対象 3,150円(税抜)  消費税 315円  対象外 500円"},
        {"inclusive", computed(true, {{"3", "1050"}, {"1", "500", true}}),
         "10%対象 3,150円(税込)  内消費税 286円  対象外 500円"},
        {"no marked line", computed(false, {{"1", "30001"}}, "8"), "8%対象 30,001円(税抜)  消費税 2,400円"},
        {"a marked line without an amount", computed(false, {{"2", "0.5"}, {"", "", true}}),
         "10%対象 1円(税抜)  消費税 0円"},
        {"marked lines only", computed(false, {{"1", "800", true}}),
         "10%対象 0円(税抜)  消費税 0円  対象外 800円"},
        {"no amounts", computed(false, {{"x", "1"}}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::perRateSummary(c.slip), QString::fromUtf8(c.summary)) << c.label;

    // A stopped calculation leaves its marker in the tax: no summary.
    slip::Slip stopped = computed(false, {{"1", "100"}});
    stopped.setText(SlipField::消費税, QStringLiteral("処理は取り消されました"));
    EXPECT_EQ(documents::perRateSummary(stopped), QString());
}

TEST(QualifiedReceipt, CarriesTheIssuerCompanyAndTheNumber) {
    const slip::Slip slip = computed(true, {{"1", "55000"}});
    const DocumentPage plain = documents::buildReceiptPage(slip, QImage());
    const DocumentPage page = documents::buildReceiptPage(
        slip, QImage(), kQualified, slip::IssuerInfo{"ペリド商店", "東京都", "", "山田"});
    ASSERT_EQ(page.items().size(), plain.items().size() + 3);
    // Today the amount carries no ※, the tax line names the rate that occurs and the
    // proviso says what was sold; the rest of the page stays.
    const QStringList changed = {"金額", "消費税", "但し", "但し内容"};
    for (size_t i = 0; i < plain.items().size(); ++i) {
        const QString& name = plain.items()[i].name;
        if (!changed.contains(name))
            EXPECT_TRUE(sameItem(page.items()[i], plain.items()[i])) << name.toStdString();
    }
    EXPECT_EQ(page.find("但し")->text, QStringLiteral("但し、品目代として"));
    EXPECT_EQ(page.find("金額")->text, QStringLiteral("￥55,000"));
    EXPECT_EQ(page.find("税率別内訳")->text,
              QStringLiteral(
                  "上記金額は消費税等を含みます（税率別内訳）\n10%対象 55,000円(税込)  内消費税 5,000円"));
    EXPECT_EQ(page.find("発行会社")->text, "ペリド商店");
    EXPECT_EQ(page.find("登録番号")->text, "登録番号 T1234567890122");
    // The tax line stays: with the rate, the receipt is a simplified qualified invoice.
    EXPECT_EQ(page.find("消費税")->text,
              QStringLiteral("上記金額の内、¥5,000は、消費税　　　　(消費税課税率　10% )"));
    for (const char* name : {"税率別内訳", "発行会社", "登録番号"}) {
        const PageItem& item = *page.find(name);
        EXPECT_TRUE(item.transparent);
        // Inside the receipt area, above the signature rule at 6600 and right of the stamp box.
        EXPECT_GE(item.left, 2400);
        EXPECT_LE(item.top + item.height, 6600);
        EXPECT_LE(item.left + item.width, 11400);
    }
}

TEST(UnqualifiedNotice, TellsOnceUnderTodaysRulesWithoutANumber) {
    const QString notice =
        QStringLiteral("登録番号が設定されていないため、印刷する書類は適格請求書になりません。\n"
                       "発行者情報で登録番号（T "
                       "と13桁の数字）を記録すると、請求書などに登録番号と税率ごとの内訳が印字されます。");
    {
        testsupport::ScriptedPrompter prompter;
        prompter.expectNotice(notice, MessageIcon::Information, QStringLiteral("印刷"));
        documents::UnqualifiedNotice once;
        once.tellOnce(prompter, {TaxRules::Current, QString()});
        once.tellOnce(prompter, {TaxRules::Current, QString()});
    }
    for (const slip::DocumentRules& rules : {slip::DocumentRules{}, kQualified}) {
        testsupport::ScriptedPrompter prompter; // expects nothing
        documents::UnqualifiedNotice().tellOnce(prompter, rules);
    }
}

// The bakery's slip: bread three times at the reduced rate, a rental and gift boxes at
// the standard rate, a deposit without tax.
slip::Slip bakery(bool tax1) {
    slip::Slip slip;
    slip.setTax1(tax1);
    slip.setText(SlipField::税率, QStringLiteral("10"));
    const struct {
        const char* quantity;
        const char* price;
        slip::LineTax tax;
    } lines[] = {{"1", "105", slip::LineTax::Reduced},   {"1", "105", slip::LineTax::Reduced},
                 {"1", "105", slip::LineTax::Reduced},   {"1", "5504", slip::LineTax::Standard},
                 {"3", "1650", slip::LineTax::Standard}, {"1", "10000", slip::LineTax::NonTaxable}};
    int n = 0;
    for (const auto& line : lines) {
        ++n;
        slip.setText(slip::名称(n), QStringLiteral("品目"));
        slip.setText(slip::数量(n), QString::fromUtf8(line.quantity));
        slip.setText(slip::単価(n), QString::fromUtf8(line.price));
        slip.setLineTax(n, line.tax);
    }
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;
    calc::SlipCalculator calculator(slip, vars, prompter);
    calculator.setRules(TaxRules::Current);
    calculator.計算開始処理();
    return slip;
}

TEST(PerRateSummary, ReducedLinesGiveEachRateItsLine) {
    EXPECT_EQ(documents::perRateSummaryLines(bakery(false), slip::TaxRounding::HalfUp),
              QStringList(
                  {QStringLiteral("10%対象 10,454円(税抜)  消費税 1,045円  ※8%対象 315円(税抜)  消費税 25円"),
                   QStringLiteral("※は軽減税率対象  対象外 10,000円")}));
    EXPECT_EQ(documents::perRateSummaryLines(bakery(true), slip::TaxRounding::HalfUp),
              QStringList({QStringLiteral(
                               "10%対象 10,454円(税込)  内消費税 950円  ※8%対象 315円(税込)  内消費税 23円"),
                           QStringLiteral("※は軽減税率対象  対象外 10,000円")}));
}

// ※ marks each reduced line where x marks a non-taxable one; the summary stands in the
// band above the totals, and the tax row of a tax-inclusive slip reads 内消費税額.
TEST(QualifiedItems, ReducedLinesAreMarkedAndSummed) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    for (const Layout layout : {Layout::Print, Layout::Screen}) {
        for (const bool tax1 : {false, true}) {
            SCOPED_TRACE(testing::Message() << (layout == Layout::Print ? "print " : "screen ") << tax1);
            const slip::Slip slip = bakery(tax1);
            const DocumentPage page =
                documents::buildItemisedPage(DocumentKind::Invoice, layout, slip, settings, kQualified);
            for (int n = 1; n <= 10; ++n) {
                const QString mark = n <= 3 ? QStringLiteral("※") : n == 6 ? QStringLiteral("x") : QString();
                EXPECT_EQ(page.find(QStringLiteral("Check%1").arg(n))->text, mark) << n;
            }
            const PageItem& summary = *page.find(QStringLiteral("税率別内訳"));
            const QStringList lines =
                tax1 ? QStringList{QStringLiteral("10%対象 10,454円(税込)  内消費税 950円  "
                                                  "※8%対象 315円(税込)  内消費税 23円"),
                                   QStringLiteral("※は軽減税率対象  対象外 10,000円")}
                     : QStringList{QStringLiteral("10%対象 10,454円(税抜)  消費税 1,045円  "
                                                  "※8%対象 315円(税抜)  消費税 25円"),
                                   QStringLiteral("※は軽減税率対象  対象外 10,000円")};
            // Under today's rules every piece in order: the band holds them all while they fit
            // it at a readable size, or on screen wraps them over its two lines.
            EXPECT_EQ(QString(summary.text).replace(QLatin1Char('\n'), QStringLiteral("  ")),
                      lines.join(QStringLiteral("  ")));
            EXPECT_EQ(page.find(QStringLiteral("税率別内訳注記")), nullptr);
            EXPECT_EQ(page.find(QStringLiteral("税率"))->text,
                      QString()); // two rates: the summary names them
            EXPECT_EQ(page.find(QStringLiteral("Label22"))->text,
                      tax1 ? QStringLiteral("内消費税額") : QStringLiteral("消費税額"));
            // Ends where the amounts end, and stops at the next block.
            const PageItem& amount = *page.find(QStringLiteral("合計1"));
            EXPECT_EQ(summary.left + summary.width, amount.left + amount.width);
            const PageItem& next = *page.find(layout == Layout::Print ? "Label21" : "Command1");
            EXPECT_LE(summary.top + summary.height, next.top);
            EXPECT_GE(summary.top, page.find(layout == Layout::Print ? "商品名10" : "備考2")->top + 255);
            // The page without reduced lines has no marks of them; the program's own rules
            // mark and sum a reduced line all the same, but keep the tax row as it was.
            const DocumentPage seed =
                documents::buildItemisedPage(DocumentKind::Invoice, layout, slip, settings, {});
            EXPECT_EQ(seed.find(QStringLiteral("Check1"))->text, QStringLiteral("※"));
            // The program's own rules: the rates in the band, the rest beside the totals.
            EXPECT_EQ(seed.find(QStringLiteral("税率別内訳"))->text,
                      layout == Layout::Print ? lines[0] : lines.join(QLatin1Char('\n')));
            if (layout == Layout::Print)
                EXPECT_EQ(seed.find(QStringLiteral("税率別内訳注記"))->text, lines[1]);
            EXPECT_EQ(seed.find(QStringLiteral("Label22"))->text, QStringLiteral("消費税額"));
            EXPECT_EQ(seed.find(QStringLiteral("登録番号")), nullptr);
        }
    }
}

// The number is printed only under the company it belongs to.
TEST(QualifiedItems, TheNumberOnlyUnderItsOwnIssuer) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    slip::Slip slip = computed(false, {{"3", "1250"}});
    slip::setSlipIssuer(slip, slip::IssuerInfo{"有限会社ほかの店", "大阪府", "", "田中"});
    const DocumentPage page =
        documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings, kQualified);
    EXPECT_EQ(page.find(QStringLiteral("登録番号")), nullptr);
    EXPECT_NE(page.find(QStringLiteral("税率別内訳")), nullptr);
    const DocumentPage receipt =
        documents::buildReceiptPage(slip, QImage(), kQualified, slip::issuerInEffect(slip, settings));
    EXPECT_EQ(receipt.find(QStringLiteral("登録番号")), nullptr);

    slip::setSlipIssuer(slip, slip::IssuerInfo{" ペリド商店 ", "東京都", "", "山田"});
    EXPECT_NE(documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings, kQualified)
                  .find(QStringLiteral("登録番号")),
              nullptr);
}

// Today's receipt says that its amount includes tax and gives each rate's total and tax.
TEST(QualifiedReceipt, CarriesThePerRateSummary) {
    const slip::Slip slip = bakery(false);
    const DocumentPage page =
        documents::buildReceiptPage(slip, QImage(), kQualified, slip::IssuerInfo{"ペリド商店"});
    const PageItem& summary = *page.find(QStringLiteral("税率別内訳"));
    EXPECT_EQ(summary.text,
              QStringLiteral("上記金額は消費税等を含みます（税率別内訳）\n"
                             "10%対象 10,454円(税抜)  消費税 1,045円  ※8%対象 315円(税抜)  消費税 25円\n"
                             "※は軽減税率対象  対象外 10,000円"));
    EXPECT_TRUE(summary.transparent);
    // Right of the stamp box, under the acknowledgement, above the issuer company.
    EXPECT_GE(summary.left, 2800);
    EXPECT_GE(summary.top, page.find("Label5")->top + page.find("Label5")->height);
    EXPECT_LE(summary.top + summary.height, page.find("発行会社")->top);
    // A receipt of one rate under the program's own rules stays as it was.
    EXPECT_EQ(documents::buildReceiptPage(computed(false, {{"3", "1250"}}), QImage(), slip::DocumentRules{},
                                          slip::IssuerInfo{"ペリド商店"})
                  .find(QStringLiteral("税率別内訳")),
              nullptr);
}

} // namespace

namespace {

struct TaxedLine {
    const char16_t* name;
    const char* quantity;
    const char* price;
    slip::LineTax tax;
};

slip::Slip computedWith(bool tax1, std::initializer_list<TaxedLine> lines) {
    slip::Slip slip;
    slip.setTax1(tax1);
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setText(SlipField::発行先, QStringLiteral("株式会社東和商事"));
    int n = 0;
    for (const TaxedLine& line : lines) {
        ++n;
        slip.setText(slip::名称(n), QString::fromUtf16(line.name));
        slip.setText(slip::数量(n), QString::fromLatin1(line.quantity));
        slip.setText(slip::単価(n), QString::fromLatin1(line.price));
        slip.setLineTax(n, line.tax);
    }
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter; // an amount past what a slip holds would ask
    calc::SlipCalculator calculator(slip, vars, prompter);
    calculator.setRules(TaxRules::Current);
    calculator.計算開始処理();
    return slip;
}

// What today's rules add to a page.
bool addedToday(const QString& name) {
    return name.startsWith(QStringLiteral("税率別内訳")) || name == QStringLiteral("登録番号") ||
           name == QStringLiteral("発行会社") || name == QStringLiteral("お支払期限・振込先");
}

// A rule as the area its pen covers.
QRectF ruleArea(const PageItem& line) {
    return QRectF(QPointF(std::min(line.x1, line.x2), std::min(line.y1, line.y2)),
                  QPointF(std::max(line.x1, line.x2), std::max(line.y1, line.y2)))
        .adjusted(-7.5, -7.5, 7.5, 7.5);
}

// The summary's pieces as the page carries them, in order, whatever lines they stand on.
QString summaryOnPage(const DocumentPage& page) {
    QStringList texts;
    for (const char* name : {"税率別内訳", "税率別内訳注記", "税率別内訳続き"})
        if (const PageItem* item = page.find(QString::fromUtf8(name)))
            texts << item->text;
    QString joined = texts.join(QLatin1Char('\n'));
    joined.remove(documents::kReceiptIncludesTax + QLatin1Char('\n'));
    return joined.replace(QLatin1Char('\n'), QStringLiteral("  "));
}

struct SummaryCase {
    const char* label;
    const char* quantity;
    const char* price;
};

class SummaryWhole : public testing::TestWithParam<SummaryCase> {};

// At every amount a slip holds, of one rate and of two, tax-exclusive and inclusive, on
// the five kinds that carry it: the summary stands whole inside the page and its frame,
// at a readable size, crossing no rule and overlapping no other text, and a ※ anywhere
// comes with the legend that says what it means. Read from the page model the renderer
// draws.
TEST_P(SummaryWhole, OnEveryKindAtEveryAmount) {
    const SummaryCase& amount = GetParam();
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    // Two accounts with names as long as banks have, and a due date: the invoice's room
    // left of the issuer block holds them too.
    ASSERT_TRUE(slip::storeBankAccounts(
                    settings,
                    {slip::BankAccount{"みずほ信託銀行", "東京中央支店", "普通", "12345678",
                                       "カ）ペリドシヨウテンエイギヨウブ"},
                     slip::BankAccount{"ゆうちょ銀行", "〇一八支店", "当座", "0123456", "ペリドシヨウテン"}})
                    .ok);
    const slip::IssuerInfo issuer = slip::IssuerInfo{"ペリド商店", "東京都", "", "山田"};
    for (const bool twoRates : {false, true}) {
        for (const bool tax1 : {false, true}) {
            slip::Slip slip =
                twoRates
                    ? computedWith(tax1,
                                   {{u"機械", amount.quantity, amount.price, slip::LineTax::Standard},
                                    {u"食品", amount.quantity, amount.price, slip::LineTax::Reduced},
                                    {u"保証金", amount.quantity, amount.price, slip::LineTax::NonTaxable}})
                    : computedWith(tax1,
                                   {{u"機械", amount.quantity, amount.price, slip::LineTax::Standard},
                                    {u"保証金", amount.quantity, amount.price, slip::LineTax::NonTaxable}});
            ASSERT_NE(slip.text(SlipField::消費税), QStringLiteral("計算不可"));
            slip.setDueDate(QDate(2026, 12, 31));
            std::vector<std::pair<const char*, DocumentPage>> pages;
            for (const DocumentKind kind : {DocumentKind::Invoice, DocumentKind::DeliveryNote,
                                            DocumentKind::Quotation, DocumentKind::FreeForm}) {
                for (const Layout layout : {Layout::Print, Layout::Screen})
                    pages.emplace_back(
                        layout == Layout::Print ? "print" : "screen",
                        documents::buildItemisedPage(kind, layout, slip, settings, kQualified));
            }
            pages.emplace_back("receipt", documents::buildReceiptPage(slip, QImage(), kQualified, issuer));
            for (const auto& [layoutName, page] : pages) {
                SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(page.essentials().kind) << " "
                                                << layoutName << (twoRates ? " two rates" : " one rate")
                                                << (tax1 ? " inclusive" : " exclusive"));
                const bool receipt = page.essentials().kind == DocumentKind::Receipt;
                // The receipt's own frame, or the page.
                const QRectF frame = receipt ? QRectF(120, 120, 11400 - 120, 7800 - 120)
                                             : QRectF(0, 0, page.width(), page.height());
                EXPECT_EQ(summaryOnPage(page), documents::perRateSummaryLines(slip, slip::TaxRounding::HalfUp)
                                                   .join(QStringLiteral("  ")));
                bool marked = false;
                bool legend = false;
                for (const PageItem& item : page.items()) {
                    if (item.kind != PageItemKind::Text || item.text.isEmpty())
                        continue;
                    const QRectF ink = documents::PageRenderer::inkBox(item);
                    // The receipt's footnote mark is the form's own, not a reduced rate's.
                    marked = marked || (item.text.contains(QStringLiteral("※")) && item.name != "Label4");
                    legend = legend || item.text.contains(QStringLiteral("※は軽減税率対象"));
                    if (!addedToday(item.name))
                        continue;
                    SCOPED_TRACE(item.name.toStdString());
                    const double size = documents::PageRenderer::drawnPointSize(item);
                    EXPECT_GE(size, documents::kSmallestReadablePoints);
                    EXPECT_TRUE(documents::PageRenderer::fitsAt(item, size)) << item.text.toStdString();
                    // Each line as laid out: none broken again by the renderer, amount from its words.
                    for (const QString& line : item.text.split(QLatin1Char('\n')))
                        EXPECT_LE(documents::PageRenderer::lineWidth(item, line, size), item.width)
                            << line.toStdString();
                    EXPECT_TRUE(frame.contains(ink)) << item.text.toStdString();
                    for (const PageItem& other : page.items()) {
                        if (&other == &item)
                            continue;
                        if (other.kind == PageItemKind::Line)
                            EXPECT_FALSE(ruleArea(other).intersects(ink)) << other.x1 << "," << other.y1;
                        else if (other.kind == PageItemKind::Text && !other.text.isEmpty())
                            EXPECT_FALSE(documents::PageRenderer::inkBox(other).intersects(ink))
                                << other.name.toStdString();
                        else if (other.kind == PageItemKind::Control)
                            EXPECT_FALSE(
                                QRectF(other.left, other.top, other.width, other.height).intersects(ink))
                                << other.name.toStdString();
                    }
                }
                EXPECT_EQ(legend, marked);
                EXPECT_EQ(legend, twoRates);
                const bool invoice = page.essentials().kind == DocumentKind::Invoice;
                const PageItem* payment = page.find(QStringLiteral("お支払期限・振込先"));
                ASSERT_EQ(payment != nullptr, invoice);
                if (invoice) {
                    // However the accounts are broken over lines, each starts a line and all is there.
                    const QString text = payment->text;
                    EXPECT_TRUE(text.startsWith(
                        QStringLiteral("お支払期限　2026年12月31日\nお振込先　みずほ信託銀行 ")))
                        << text.toStdString();
                    EXPECT_TRUE(text.contains(QStringLiteral("\nゆうちょ銀行 "))) << text.toStdString();
                    EXPECT_EQ(
                        QString(text).replace(u'\n', u' '),
                        QStringLiteral(
                            "お支払期限　2026年12月31日 お振込先　みずほ信託銀行 東京中央支店 普通 12345678 "
                            "カ）ペリドシヨウテンエイギヨウブ ゆうちょ銀行 〇一八支店 当座 0123456 "
                            "ペリドシヨウテン"));
                }
            }
        }
    }
}

// From a yen to the largest total a slip holds (each of three lines a 99,999 × 3,000,000,000).
INSTANTIATE_TEST_SUITE_P(
    Amounts, SummaryWhole,
    testing::Values(SummaryCase{"one yen", "1", "1"}, SummaryCase{"thousands", "3", "1250"},
                    SummaryCase{"150000", "1", "150000"}, SummaryCase{"2x3000000", "2", "3000000"},
                    SummaryCase{"10000000", "1", "10000000"}, SummaryCase{"2x987000000", "2", "987000000"},
                    SummaryCase{"largest", "99999", "3000000000"}),
    [](const testing::TestParamInfo<SummaryCase>& info) {
        return std::string("a") + std::to_string(info.index);
    });

// The tax row names the one rate the slip is taxed at, 8 % alone included, and none when
// there are two; the receipt's tax line names the rates that occur, and its amount
// carries no ※.
TEST(RateNamed, TheRatesThatOccur) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "regcorp", "ペリド商店");
    const slip::IssuerInfo issuer{"ペリド商店"};
    const struct {
        const char* label;
        slip::Slip slip;
        const char* printRate;  // the tax row's rate, print layout
        const char* screenRate; // the same on screen
        const char* receiptLine;
        const char* receiptAmount;
    } cases[] = {
        {"all 8 %", computedWith(true, {{u"食パン", "1", "58300", slip::LineTax::Reduced}}), "(税率 8%)",
         "( 税率 8%)", "上記金額の内、¥4,319は、消費税　　　　(消費税課税率　8% )", "￥58,300"},
        {"10 % alone", computedWith(false, {{u"機械", "1", "1000", slip::LineTax::Standard}}), "(税率 10%)",
         "( 税率 10%)", "上記金額の内、¥100は、消費税　　　　(消費税課税率　10% )", "￥1,100"},
        {"two rates",
         computedWith(true, {{u"機械", "1", "10000000", slip::LineTax::Standard},
                             {u"食品", "1", "10000000", slip::LineTax::Reduced}}),
         "", "", "上記金額の内、¥1,649,832は、消費税　　(消費税課税率　10%・8% )", "￥20,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const Layout layout : {Layout::Print, Layout::Screen}) {
            const DocumentPage page =
                documents::buildItemisedPage(DocumentKind::Invoice, layout, c.slip, settings, kQualified);
            EXPECT_EQ(page.find("税率")->text,
                      QString::fromUtf8(layout == Layout::Print ? c.printRate : c.screenRate));
            EXPECT_EQ(page.find("Label22")->text,
                      c.slip.tax1() ? QStringLiteral("内消費税額") : QStringLiteral("消費税額"));
        }
        const DocumentPage receipt = documents::buildReceiptPage(c.slip, QImage(), kQualified, issuer);
        EXPECT_EQ(receipt.find("消費税")->text, QString::fromUtf8(c.receiptLine));
        EXPECT_EQ(receipt.find("金額")->text, QString::fromUtf8(c.receiptAmount));
        // The program's own rules print the slip's rate, whatever the marks say.
        EXPECT_EQ(documents::buildReceiptPage(c.slip, QImage()).find("金額")->text,
                  QString::fromUtf8(c.receiptAmount) + QStringLiteral("※"));
    }
}

// Today's receipt says what was sold: without a proviso of its own, the names of the lines
// with an amount, the reduced ones marked; a long list ends in ほか; a proviso typed stays.
// No document shows an honorific without the recipient it goes with.
TEST(QualifiedReceipt, ProposesTheProvisoFromTheItems) {
    const slip::IssuerInfo issuer{"ペリド商店"};
    slip::Slip slip = bakery(false);
    slip.setText(slip::名称(1), QStringLiteral("食パン"));
    slip.setText(slip::名称(2), QStringLiteral("食パン"));
    slip.setText(slip::名称(3), QStringLiteral("食パン"));
    slip.setText(slip::名称(4), QStringLiteral("器材レンタル"));
    slip.setText(slip::名称(5), QStringLiteral("ギフト箱"));
    slip.setText(slip::名称(6), QStringLiteral("保証金"));
    const QString proposal = QStringLiteral("但し、食パン※、器材レンタル、ギフト箱、保証金代として");
    EXPECT_EQ(documents::proposedProviso(slip), proposal);
    DocumentPage page = documents::buildReceiptPage(slip, QImage(), kQualified, issuer);
    EXPECT_EQ(page.find("但し")->text, proposal);
    EXPECT_EQ(page.find("但し内容")->text, proposal);
    EXPECT_TRUE(slip.text(SlipField::但し).isEmpty()); // the slip takes it with 反映 only
    EXPECT_TRUE(page.find("税率別内訳")->text.contains(QStringLiteral("※は軽減税率対象")));
    // The program's own rules leave it empty.
    EXPECT_EQ(documents::buildReceiptPage(slip, QImage(), {}, issuer).find("但し")->text, QString());

    for (int n = 1; n <= 6; ++n)
        slip.setText(slip::名称(n), QStringLiteral("とても長い品名の商品その%1番").arg(n));
    const QString cut = documents::buildReceiptPage(slip, QImage(), kQualified, issuer).find("但し")->text;
    EXPECT_TRUE(cut.startsWith(QStringLiteral("但し、とても長い品名の商品その1番※、"))) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(QStringLiteral("ほか代として"))) << cut.toStdString();

    EXPECT_EQ(
        documents::proposedProviso(computedWith(false, {{u"部品代", "1", "100", slip::LineTax::Standard}})),
        QStringLiteral("但し、部品代として"));

    slip.setText(SlipField::但し, QStringLiteral("但し、お品代として"));
    EXPECT_EQ(documents::buildReceiptPage(slip, QImage(), kQualified, issuer).find("但し")->text,
              QStringLiteral("但し、お品代として"));
    // No lone honorific without a recipient.
    slip.setText(SlipField::発行先, QString());
    slip.setText(SlipField::敬称, QStringLiteral("御中"));
    EXPECT_EQ(documents::buildReceiptPage(slip, QImage(), kQualified, issuer).find("Label9")->text,
              QString());
    EXPECT_EQ(documents::buildReceiptPage(slip, QImage()).find("Label9")->text, QStringLiteral("御中"));
    testsupport::MemorySettingsStore settings;
    for (const DocumentKind kind : {DocumentKind::Invoice, DocumentKind::Quotation}) {
        EXPECT_EQ(documents::buildItemisedPage(kind, Layout::Print, slip, settings, kQualified)
                      .find("Label2")
                      ->text,
                  QString());
        EXPECT_EQ(documents::buildItemisedPage(kind, Layout::Print, slip, settings, {}).find("Label2")->text,
                  QStringLiteral("御中"));
    }
}

} // namespace
