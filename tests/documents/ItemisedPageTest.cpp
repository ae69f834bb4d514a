/*
 * Parameterised tests build itemised pages with buildItemisedPage for four document kinds, each in
 * the print and screen layout, and check item geometry, line counts, table rules, page bounds,
 * unique names, screen-only controls, texts filled from a sample slip, captions, fonts and colours
 * read from settings. Each row of kLayouts becomes one instantiation named by its label. The
 * fixture builds from sampleSlip unless a test passes its own slip, with a fresh
 * MemorySettingsStore that a test may fill before building. Two plain tests check which colour key
 * the delivery note reads per layout and when the issuer block falls back to registered settings.
 */
#include "documents/DocumentColour.h"
#include "documents/PageBuilder.h"
#include "documents/SlipTexts.h"

#include "slip/Slip.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

namespace {

using documents::ControlKind;
using documents::DocumentKind;
using documents::DocumentPage;
using documents::Layout;
using documents::PageItem;
using documents::PageItemKind;
using documents::TextAlign;
using slip::SlipField;

// An item where the layout puts it; an auto-width item gives its right edge as left.
struct ItemAt {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    // Compared against the page item's own autoWidth flag, so a fixed-width entry also proves the
    // item is not auto-width.
    bool autoWidth = false;
};
// Width 0 and height 255 are what the test then expects on the page item, and the right edge goes
// into left: autoAt("単価7", 5700, 7440) expects left 5700, top 7440, width 0, autoWidth true.
ItemAt autoAt(const char* name, int right, int top) {
    return {name, right, top, 0, 255, true};
}

// Endpoints of one line in page units; hasLine accepts them in either order.
struct LineAt {
    int x1;
    int y1;
    int x2;
    int y2;
};

// One kind in one layout: expected page size, exact line count, items by name, lines that must
// exist and lines that must not.
struct LayoutCase {
    const char* label;
    DocumentKind kind;
    Layout layout;
    int width;
    int height;
    // Compared with the number of Line items on the page, not just with the entries of lines.
    int lineCount;
    const char* title;        // nullptr: the slip's document title
    const char* intro;        // nullptr: the slip's comment
    // Non-null also requires Label3, 税込合計金額 and Label4 to exist, to count as captions (Label4 too)
    // and Label3 to take the kind's colour.
    const char* totalCaption; // nullptr: no framed total
    // Expected text of Label23 in every case, used by FillsFromTheSlip.
    const char* lowerTotalCaption;
    std::vector<ItemAt> items;
    std::vector<LineAt> lines;
    // Checked with hasLine, so neither orientation of these endpoints may appear.
    std::vector<LineAt> noLines;
};

// Found by gtest through argument-dependent lookup, so failure messages print a case as its label
// rather than as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.label;
}

// Frame of the total 4, item table 4 + 10 rules + 4 columns, totals block 4 + 2 + 1,
// remarks 4, two header rules; the screen adds the separator above the buttons.
constexpr int kInvoiceLines = 35;

// Eight rows, each kind in print then screen; every print page is 8250 by 11145, while screen
// heights vary by kind.
const LayoutCase kLayouts[] = {
    {"InvoicePrint",
     DocumentKind::Invoice,
     Layout::Print,
     8250,
     11145,
     kInvoiceLines,
     "ご　請　求　書",
     "下記のとおり、ご請求申し上げます。",
     "合計請求金額",
     "合　計　金　額",
     {{"伝票名称", 360, 600, 2655, 375},
      {"Label1", 5400, 960, 255, 255},
      {"Label25", 4080, 2880, 3945, 300},
      {"Label8", 6360, 4920, 1215, 255},
      {"商品名1", 600, 5280, 2895, 255},
      autoAt("単価7", 5700, 7440),
      autoAt("合計10", 7815, 8520),
      {"Check10", 5880, 8520, 135, 255},
      {"tax1", 240, 9120, 3135, 495},
      autoAt("税込合計金額1", 7815, 9840),
      {"Label24", 120, 9960, 3255, 255},
      {"備考2", 1080, 10680, 6735, 255}},
     {{5280, 1200, 7920, 1200},
      {240, 2040, 3720, 2040},
      {840, 4080, 7080, 4080},
      {120, 8400, 7920, 8400},
      {5760, 4800, 5760, 8760},
      {3600, 9720, 7920, 9720},
      {5760, 9000, 5760, 10080},
      {120, 10920, 7920, 10920}},
     {}},
    {"InvoiceScreen",
     DocumentKind::Invoice,
     Layout::Screen,
     8715,
     10365,
     kInvoiceLines + 1,
     "ご　請　求　書",
     "下記のとおり、ご請求申し上げます。",
     "合計請求金額",
     "合　計　金　額",
     {{"Label25", 1440, 0, 6495, 255},
      {"伝票名称", 600, 240, 2055, 375},
      {"Label26", 4560, 1800, 3735, 255},
      {"税込合計金額", 3600, 2880, 3015, 375},
      {"Label12", 600, 4200, 255, 255},
      {"単価7", 4920, 6000, 1095, 255},
      {"合計3", 6360, 4560, 1815, 255},
      {"tax1", 600, 7560, 3135, 615},
      {"消費税", 6240, 7920, 1935, 255},
      {"Label27", 720, 8880, 495, 255},
      {"Color_Mod", 3120, 9840, 1215, 375},
      {"Command2", 6720, 9840, 1695, 375}},
     {{5520, 600, 8160, 600}, {1080, 3240, 7320, 3240}, {480, 3720, 8280, 3720}, {0, 9720, 8640, 9720}},
     {}},
    {"DeliveryPrint",
     DocumentKind::DeliveryNote,
     Layout::Print,
     8250,
     11145,
     kInvoiceLines - 4,
     "納　　品　　書",
     "下記のとおり、納品致します。",
     nullptr,
     "合　計　金　額",
     {{"伝票名称", 360, 600, 3015, 375},
      {"発行日", 5400, 1680, 2415, 255},
      {"Label2", 3240, 1920, 495, 255},
      {"Label25", 4080, 3000, 3945, 300},
      {"Label5", 360, 2880, 2895, 255},
      {"Label6", 240, 4440, 255, 255},
      {"Label8", 6240, 4440, 1215, 255},
      autoAt("単価1", 5655, 4800),
      {"数量10", 3720, 8040, 615, 255},
      {"tax1", 240, 8880, 3135, 615},
      autoAt("小計", 7815, 8880),
      {"Label22", 3600, 9240, 1095, 255},
      {"Label23", 4080, 9600, 1215, 255},
      {"Label24", 120, 9960, 3255, 255}},
     {{240, 2160, 3720, 2160},
      {120, 4320, 7920, 4320},
      {120, 4680, 7920, 4680},
      {3600, 4320, 3600, 8280},
      {3600, 8760, 7920, 8760},
      {3600, 9480, 7920, 9480},
      {5760, 8760, 5760, 9840}},
     {{240, 2040, 3720, 2040}, {840, 4080, 7080, 4080}}},
    {"DeliveryScreen",
     DocumentKind::DeliveryNote,
     Layout::Screen,
     8715,
     10410,
     kInvoiceLines - 3,
     "納　　品　　書",
     "下記のとおり、納品いたします。",
     nullptr,
     "合　計　金　額",
     {{"Label6", 600, 3120, 255, 255},
      {"商品名1", 960, 3480, 2895, 255},
      {"合計10", 6360, 6720, 1815, 255},
      {"tax1", 600, 7320, 3135, 495},
      {"Label21", 4440, 7440, 1215, 255},
      {"税率", 5040, 7800, 975, 255},
      {"税込合計金額1", 6240, 8160, 1935, 255},
      {"Label24", 480, 8400, 3255, 255},
      {"Color_Mod", 3240, 9840, 1095, 375},
      {"Command1", 4680, 9840, 1695, 375}},
     {{480, 3000, 8280, 3000},
      {840, 3000, 840, 6960},
      {480, 6600, 8280, 6600},
      {3960, 7320, 8280, 7320},
      {3960, 8040, 8280, 8040},
      {0, 9720, 8640, 9720}},
     {{1080, 2760, 7320, 2760}}},
    {"QuotationPrint",
     DocumentKind::Quotation,
     Layout::Print,
     8250,
     11145,
     kInvoiceLines,
     "見　　積　　書",
     "下記のとおり、お見積もり致します。",
     "合計見積金額",
     "合計見積金額",
     {{"伝票名称", 360, 600, 2895, 375},
      {"発行者", 4080, 3480, 3855, 255},
      {"Label5", 360, 2880, 2895, 255},
      {"Label3", 1080, 4200, 2415, 375},
      {"税込合計金額", 3600, 4200, 2895, 375},
      {"Label4", 6720, 4200, 375, 375},
      {"Label8", 6240, 4920, 1215, 255},
      autoAt("単価2", 5655, 5640),
      autoAt("合計2", 7815, 5640),
      {"Label23", 3840, 9840, 1575, 255},
      {"Label24", 120, 9960, 3135, 255}},
     {{240, 2160, 3720, 2160}, {960, 4080, 7200, 4080}, {7200, 4080, 7200, 4560}, {120, 4800, 7920, 4800}},
     {{840, 4080, 7080, 4080}}},
    {"QuotationScreen",
     DocumentKind::Quotation,
     Layout::Screen,
     8715,
     10635,
     kInvoiceLines + 1,
     "見　　積　　書",
     "下記のとおり、お見積致します。",
     "合計見積金額",
     "合計見積金額",
     {{"Label3", 1200, 2880, 2415, 375},
      {"単価5", 4920, 5280, 1095, 255},
      autoAt("合計5", 8175, 5280),
      {"tax1", 600, 7560, 3135, 495},
      {"Label23", 4320, 8280, 1455, 255},
      {"Label24", 600, 8400, 3255, 255},
      {"Color_Mod", 3120, 9960, 1215, 375},
      {"Command1", 4680, 9960, 1695, 375},
      {"Command2", 6720, 9960, 1695, 375}},
     {{1080, 2760, 7320, 2760}, {0, 9720, 8640, 9720}},
     {}},
    {"FreePrint",
     DocumentKind::FreeForm,
     Layout::Print,
     8250,
     11145,
     kInvoiceLines,
     nullptr,
     nullptr,
     "合　計　金　額",
     "合　計　金　額",
     {{"伝票名称", 360, 600, 4695, 375},
      {"Label5", 360, 2760, 3375, 855},
      {"Label3", 960, 4200, 1815, 375},
      autoAt("単価1", 5700, 5280)},
     {{840, 4560, 7080, 4560}},
     {}},
    {"FreeScreen",
     DocumentKind::FreeForm,
     Layout::Screen,
     8715,
     10365,
     kInvoiceLines + 1,
     nullptr,
     nullptr,
     "合　計　金　額",
     "合　計　金　額",
     {{"伝票名称", 600, 240, 4455, 375},
      {"Label5", 600, 1680, 3495, 735},
      {"Label3", 1200, 2880, 1935, 375},
      {"Label24", 600, 8400, 3255, 255},
      {"Color_Mod", 3120, 9840, 1215, 375}},
     {{1080, 2760, 1080, 3240}},
     {}},
};

// Turns the UTF-8 source literals into QString for names and expected texts.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Pointers into page.items(), in page order; they stay usable only while that page lives
// unchanged.
std::vector<const PageItem*> itemsOfKind(const DocumentPage& page, PageItemKind kind) {
    std::vector<const PageItem*> found;
    for (const PageItem& item : page.items())
        if (item.kind == kind)
            found.push_back(&item);
    return found;
}

// Linear scan over every Line item; a match needs all four coordinates equal.
bool hasLine(const DocumentPage& page, const LineAt& at) {
    for (const PageItem* line : itemsOfKind(page, PageItemKind::Line)) {
        if (line->x1 == at.x1 && line->y1 == at.y1 && line->x2 == at.x2 && line->y2 == at.y2)
            return true;
        // The same rule drawn from its other end still counts.
        if (line->x1 == at.x2 && line->y1 == at.y2 && line->x2 == at.x1 && line->y2 == at.y1)
            return true;
    }
    return false;
}

// Three lines filled, one of them non-taxable, one with text where a number belongs.
slip::Slip sampleSlip() {
    slip::Slip slip;
    const std::pair<SlipField, const char*> fields[] = {
        {SlipField::年, "2006"},
        {SlipField::月, "5"},
        {SlipField::日, "4"},
        {SlipField::伝票番号, "A-0012"},
        {SlipField::発行先, "ペリド商事株式会社"},
        {SlipField::敬称, "御中"},
        {SlipField::書類種別, "作業報告書"},
        {SlipField::コメント, "下記の作業を完了しました。"},
        {SlipField::名称1, "りんご"},
        {SlipField::数量1, "3"},
        {SlipField::単価1, "1200"},
        {SlipField::合計1, "3,600"},
        {SlipField::名称2, "みかん"},
        {SlipField::数量2, "0.25"},
        {SlipField::単価2, "abc"},
        {SlipField::合計2, "不正な文字がある"},
        {SlipField::名称3, "ぶどう"},
        {SlipField::数量3, "1500"},
        {SlipField::単価3, "12.3456"},
        {SlipField::合計3, "18,518"},
        {SlipField::税率, "8"},
        {SlipField::小計, "*"},
        {SlipField::消費税, "1,637"},
        {SlipField::税込合計金額, "22,118"},
        {SlipField::備考1, "お支払いは月末までに"},
        {SlipField::備考2, "振込手数料はご負担ください"},
        {SlipField::発行会社, "株式会社ペリド"},
        {SlipField::住所1, "東京都千代田区1-1"},
        {SlipField::住所2, "TEL 03-0000-0000"},
        {SlipField::担当, "山田"},
    };
    // setText takes QString, so each literal goes through u8.
    for (const auto& [field, text] : fields)
        slip.setText(field, u8(text));
    for (int n = 4; n <= 10; ++n)
        slip.setText(slip::合計(n), QStringLiteral("*"));
    slip.setCheck(2, true);
    // With the flag set, tax1 carries the two-line total-display note;
    // TaxNoteHonorificAndTitleFollowTheSlip clears it to get the other text.
    slip.setTax1(true);
    return slip;
}

// A new fixture, and with it an empty settings store, is made for each test and parameter.
class ItemisedLayout : public testing::TestWithParam<LayoutCase> {
protected:
    // Kind and layout come from the current kLayouts row.
    DocumentPage build(const slip::Slip& slip) const {
        return documents::buildItemisedPage(GetParam().kind, GetParam().layout, slip, settings);
    }
    DocumentPage build() const { return build(sampleSlip()); }

    testsupport::MemorySettingsStore settings;
};

TEST_P(ItemisedLayout, PutsItemsAndLinesWhereTheLayoutSays) {
    const LayoutCase& c = GetParam();
    const DocumentPage page = build();
    EXPECT_EQ(page.width(), c.width);
    EXPECT_EQ(page.height(), c.height);
    // An ASSERT inside the loop ends the whole test at the first item not found by name.
    for (const ItemAt& at : c.items) {
        SCOPED_TRACE(at.name);
        const PageItem* item = page.find(u8(at.name));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->left, at.left);
        EXPECT_EQ(item->top, at.top);
        EXPECT_EQ(item->width, at.width);
        EXPECT_EQ(item->height, at.height);
        EXPECT_EQ(item->autoWidth, at.autoWidth);
    }
    // size_t cast keeps the comparison between equal unsigned types.
    EXPECT_EQ(itemsOfKind(page, PageItemKind::Line).size(), size_t(c.lineCount));
    for (const LineAt& at : c.lines)
        EXPECT_TRUE(hasLine(page, at)) << at.x1 << "," << at.y1 << " - " << at.x2 << "," << at.y2;
    for (const LineAt& at : c.noLines)
        EXPECT_FALSE(hasLine(page, at)) << at.x1 << "," << at.y1 << " - " << at.x2 << "," << at.y2;
    // These three items exist exactly where the row has a framed total, and are absent otherwise.
    for (const char* name : {"Label3", "税込合計金額", "Label4"})
        EXPECT_EQ(page.find(u8(name)) != nullptr, c.totalCaption != nullptr) << name;
}

// Each item row lies between two consecutive rules of the table, and all its items share a top.
TEST_P(ItemisedLayout, ItemRowsLieBetweenConsecutiveRules) {
    const DocumentPage page = build();
    // Only horizontal lines count as table rules here.
    QSet<int> ruleYs;
    for (const PageItem* line : itemsOfKind(page, PageItemKind::Line))
        if (line->y1 == line->y2)
            ruleYs.insert(line->y1);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        // A row whose name item has top 5280 needs rules at 5160 and 5520, that is 120 above and
        // 240 below its top.
        const int top = page.find(QStringLiteral("商品名%1").arg(n))->top;
        EXPECT_TRUE(ruleYs.contains(top - 120));
        EXPECT_TRUE(ruleYs.contains(top + 240));
        for (const char* prefix : {"数量", "単価", "Check", "合計"})
            EXPECT_EQ(page.find(u8(prefix) + QString::number(n))->top, top) << prefix;
        // Label11 to Label20 hold the row numbers 1 to 10, so row n's number label is Label(n +
        // 10).
        EXPECT_EQ(page.find(QStringLiteral("Label%1").arg(n + 10))->top, top);
    }
}

TEST_P(ItemisedLayout, EverythingLiesOnThePageAndNamesAreUnique) {
    const DocumentPage page = build();
    QSet<QString> names;
    for (const PageItem& item : page.items()) {
        if (item.kind == PageItemKind::Line) {
            // Lines carry no name checked here, so they are kept out of the uniqueness set and
            // tested for bounds only.
            EXPECT_TRUE(item.x1 >= 0 && item.x2 <= page.width() && item.y1 >= 0 && item.y2 <= page.height());
            continue;
        }
        SCOPED_TRACE(item.name.toStdString());
        EXPECT_FALSE(names.contains(item.name));
        names.insert(item.name);
        // Only the left edge is held at zero or more; the right and bottom edges are held to the
        // page size.
        EXPECT_GE(item.left, 0);
        EXPECT_LE(item.left + item.width, page.width());
        EXPECT_LE(item.top + item.height, page.height());
    }
}

TEST_P(ItemisedLayout, ScreenOnlyItemsAreOnTheScreenLayoutOnly) {
    const DocumentPage page = build();
    const std::vector<const PageItem*> controls = itemsOfKind(page, PageItemKind::Control);
    // Label25 is on both layouts but holds different texts, so it tells the layouts apart.
    const PageItem* guide = page.find(QStringLiteral("Label25"));
    ASSERT_NE(guide, nullptr);
    if (GetParam().layout == Layout::Print) {
        EXPECT_TRUE(controls.empty());
        EXPECT_EQ(guide->text, u8("TEL 03-0000-0000")); // the print layout's address line 2
        return;
    }
    EXPECT_EQ(guide->text, u8("伝票に穴をあける際にはこの位置に開けてください（この行は印刷されません）"));
    QStringList captions;
    // Controls are compared in page order as "name=text", so the screen must list exactly these
    // three buttons in this order.
    for (const PageItem* control : controls) {
        EXPECT_EQ(control->control, ControlKind::Button);
        captions << control->name + u'=' + control->text;
    }
    EXPECT_EQ(captions, QStringList({u8("Color_Mod=色変更 (&C)"), u8("Command1=印刷(&Print)"),
                                     u8("Command2=閉じる(&Close)")}));
}

TEST_P(ItemisedLayout, FillsFromTheSlip) {
    const LayoutCase& c = GetParam();
    const DocumentPage page = build();
    // An absent item yields a marker text, so the check fails with a readable value instead of
    // dereferencing null.
    auto text = [&](const char* name) {
        const PageItem* item = page.find(u8(name));
        return item ? item->text : QStringLiteral("<missing>");
    };
    const bool print = c.layout == Layout::Print;
    // Number fields get grouping and a trailing point: "3" becomes "3.", "1200" becomes "1,200.",
    // "0.25" becomes ".25" and "12.3456" rounds to "12.346", while totals stay as the slip gives
    // them.
    const struct {
        const char* name;
        const char* text;
    } expected[] = {
        {"伝票名称", c.title ? c.title : "作業報告書"},
        {"Label5", c.intro ? c.intro : "下記の作業を完了しました。"},
        {"伝票番号", "A-0012"},
        {"発行日", "2006 年 5 月 4 日"},
        {"発行先", "ペリド商事株式会社"},
        {"Label2", "御中"},
        {"社名", "株式会社ペリド"},
        {"所在地", "東京都千代田区1-1"},
        {print ? "Label25" : "Label26", "TEL 03-0000-0000"},
        {"発行者", "山田"},
        {"Label11", "1"},
        {"Label20", "10"},
        {"商品名1", "りんご"},
        {"数量1", "3."},
        {"単価1", "1,200."},
        {"合計1", "3,600"},
        {"Check1", ""},
        {"数量2", ".25"},
        {"単価2", "abc"},
        {"合計2", "不正な文字がある"},
        {"Check2", "x"},
        {"数量3", "1,500."},
        {"単価3", "12.346"},
        {"商品名4", ""},
        {"数量4", ""},
        {"単価4", ""},
        {"Check4", ""},
        {"合計4", "*"},
        {"合計10", "*"},
        {"小計", "*"},
        {"税率", print ? "(税率 8%)" : "( 税率 8%)"},
        {"消費税", "1,637"},
        {"税込合計金額1", "22,118"},
        {"Label23", c.lowerTotalCaption},
        {"tax1", "本書の金額表示は総額表示です\r総額表示につき小計は省略"},
        {"備考1", "お支払いは月末までに"},
        {"備考2", "振込手数料はご負担ください"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(text(e.name), u8(e.text)) << e.name;
    // Only framed rows show the total again beside its caption, followed by the currency label.
    if (c.totalCaption) {
        EXPECT_EQ(text("Label3"), u8(c.totalCaption));
        EXPECT_EQ(text("税込合計金額"), u8("22,118"));
        EXPECT_EQ(text("Label4"), u8("円"));
    }
}

TEST_P(ItemisedLayout, TaxNoteHonorificAndTitleFollowTheSlip) {
    slip::Slip slip = sampleSlip();
    slip.setTax1(false);
    // An empty honorific must leave Label2 empty rather than fall back to a laid-out default.
    slip.setText(SlipField::敬称, QString());
    slip.setText(SlipField::書類種別, QString());
    const DocumentPage page = build(slip);
    EXPECT_EQ(page.find(QStringLiteral("tax1"))->text, u8("本書の金額表示は総額表示ではありません"));
    EXPECT_EQ(page.find(QStringLiteral("Label2"))->text, QString()); // never the laid-out 様
    // Kinds with a fixed title keep it when the slip's title is empty; only the free form page,
    // whose title comes from the slip, goes blank.
    EXPECT_EQ(page.find(QStringLiteral("伝票名称"))->text.isEmpty(), GetParam().title == nullptr);
}

// Fixed captions are drawn whole on one line; slip texts wrap and are cut.
TEST_P(ItemisedLayout, FixedTextsAreCaptions) {
    const LayoutCase& c = GetParam();
    const DocumentPage page = build();
    QStringList expected = {"Label1",  "Label6",  "Label7",  "Label8",  "Label9", "Label10",
                            "Label21", "Label22", "Label23", "Label24", "Label27"};
    for (int n = 11; n <= 20; ++n)
        expected << QStringLiteral("Label%1").arg(n);
    // Title and intro are fixed captions only on kinds that have their own; the free form takes
    // both from the slip.
    if (c.title)
        expected << u8("伝票名称") << QStringLiteral("Label5");
    if (c.totalCaption)
        expected << QStringLiteral("Label3") << QStringLiteral("Label4");
    // On screen Label25 holds the fixed guide text, so it is a caption there and slip text on
    // print.
    if (c.layout == Layout::Screen)
        expected << QStringLiteral("Label25");
    QStringList captions;
    for (const PageItem& item : page.items())
        if (item.caption)
            captions << item.name;
    // Both lists are sorted so the comparison ignores page order.
    captions.sort();
    expected.sort();
    EXPECT_EQ(captions, expected);
}

TEST_P(ItemisedLayout, FontsAndAlignment) {
    const DocumentPage page = build();
    // Kinds without a framed total may lack some of the names below.
    const bool framed = GetParam().totalCaption != nullptr;
    const struct {
        const char* name;
        double points;
        bool bold;
        TextAlign align;
    } cases[] = {
        {"伝票名称", 15.75, true, TextAlign::Left}, {"伝票番号", 9, false, TextAlign::Right},
        {"発行日", 9, false, TextAlign::Right},     {"Label2", 9, false, TextAlign::Right},
        {"発行者", 9, false, TextAlign::Centre},    {"Label13", 9, false, TextAlign::Centre},
        {"数量3", 9, false, TextAlign::Right},      {"合計3", 9, false, TextAlign::Right},
        {"Check3", 9, false, TextAlign::Left},      {"tax1", 8.25, false, TextAlign::Centre},
        {"Label21", 9, false, TextAlign::Centre},   {"税率", 9, false, TextAlign::Centre},
        {"小計", 9, false, TextAlign::Right},       {"Label27", 9, false, TextAlign::Left},
        {"Label3", 14.25, false, TextAlign::Left},  {"税込合計金額", 14.25, false, TextAlign::Centre},
        {"Label4", 14.25, false, TextAlign::Left},
    };
    for (const auto& c : cases) {
        const PageItem* item = page.find(u8(c.name));
        // On unframed kinds any absent name is skipped, not only the three framed-total items.
        if (!item && !framed)
            continue;
        SCOPED_TRACE(c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->pointSize, c.points);
        EXPECT_EQ(item->bold, c.bold);
        EXPECT_EQ(item->align, c.align);
        // Every checked item uses the same font face, whatever its size or weight.
        EXPECT_EQ(item->fontFace, u8("ＭＳ Ｐゴシック"));
    }
}

// The kind's colour goes to every line and to the marked captions, nothing else.
TEST_P(ItemisedLayout, ColoursEveryLineAndExactlyTheMarkedItems) {
    const LayoutCase& c = GetParam();
    // Each value is paired below with its expected colour: 255 with red and 16711680 with blue, so
    // the lowest byte holds red.
    settings.write("perido", "setting", "Seikyu_Color", "255");
    settings.write("perido", "setting", "Nouhin_Color", "16711680");
    settings.write("perido", "setting", "mitsumori_Color", "49152");
    settings.write("perido", "setting", "free_Color", "65535");
    const QColor colours[] = {Qt::red, Qt::blue, QColor(0, 192, 0), Qt::yellow};
    // FreeForm, and any kind not named here, takes the last colour.
    const QColor colour = colours[c.kind == DocumentKind::Invoice        ? 0
                                  : c.kind == DocumentKind::DeliveryNote ? 1
                                  : c.kind == DocumentKind::Quotation    ? 2
                                                                         : 3];
    const DocumentPage page = build();

    QStringList expected = {u8("伝票名称"), "Label1",  "Label2",  "Label5",  "Label6",  "Label7",  "Label8",
                            "Label9",       "Label10", "Label21", "Label22", "Label23", "Label24", "Label27"};
    for (int n = 11; n <= 20; ++n)
        expected << QStringLiteral("Label%1").arg(n);
    if (c.totalCaption)
        expected << QStringLiteral("Label3");
    QStringList coloured;
    // Lines must all take the colour; text items are counted only when not black, and other item
    // kinds are not checked.
    for (const PageItem& item : page.items()) {
        if (item.kind == PageItemKind::Line) {
            EXPECT_EQ(item.color, colour);
        } else if (item.kind == PageItemKind::Text && item.color != Qt::black) {
            EXPECT_EQ(item.color, colour) << item.name.toStdString();
            coloured << item.name;
        }
    }
    coloured.sort();
    expected.sort();
    EXPECT_EQ(coloured, expected);
}

TEST_P(ItemisedLayout, NoStoredColourIsBlack) {
    // With no stored colour every item, lines included, must come out black.
    const DocumentPage page = build();
    for (const PageItem& item : page.items())
        EXPECT_EQ(item.color, QColor(Qt::black)) << item.name.toStdString();
}

// gtest builds instance names from the labels, which must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ItemisedLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.label);
                         });

// Remembers the keys asked for, so a test sees the spelling a page reads.
class RecordingSettingsStore : public testsupport::MemorySettingsStore {
public:
    // Records every key asked for, found or not, before delegating; keys is mutable because read
    // is const.
    QString read(const QString& application, const QString& section, const QString& key) const override {
        keys << key;
        return MemorySettingsStore::read(application, section, key);
    }
    mutable QStringList keys;
};

TEST(ItemisedColour, DeliveryNotePrintReadsTheLowerCaseSpellingOfItsKey) {
    // Each pair is a layout and the exact key spelling it must ask for.
    for (const auto& [layout, key] :
         {std::pair{Layout::Screen, "Nouhin_Color"}, {Layout::Print, "nouhin_color"}}) {
        RecordingSettingsStore settings;
        // The value sits under the capitalised key, yet Label1 must be red in both layouts, so the
        // print layout's lower-case read must still reach it.
        settings.write("perido", "setting", "Nouhin_Color", "255");
        const DocumentPage page =
            documents::buildItemisedPage(DocumentKind::DeliveryNote, layout, slip::Slip(), settings);
        EXPECT_TRUE(settings.keys.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(page.find(QStringLiteral("Label1"))->color, QColor(Qt::red));
    }
}

TEST(ItemisedIssuer, SlipBlockUnlessAllFourAreEmpty) {
    testsupport::MemorySettingsStore settings;
    // Issuer settings live in section "Setting", capitalised unlike the colour section.
    settings.write("perido", "Setting", "regcorp", u8("登録会社"));
    settings.write("perido", "Setting", "regaddress", u8("登録住所1"));
    settings.write("perido", "Setting", "regaddress2", u8("登録住所2"));
    settings.write("perido", "Setting", "regname", u8("登録担当"));
    const struct {
        std::array<const char*, 4> slip;
        std::array<const char*, 4> printed;
    } cases[] = {
        {{"", "", "", ""}, {"登録会社", "登録住所1", "登録住所2", "登録担当"}},
        {{"", "", "", "佐藤"}, {"", "", "", "佐藤"}},
        {{"", "", "別住所", ""}, {"", "", "別住所", ""}},
        {{"別会社", "住所A", "住所B", "鈴木"}, {"別会社", "住所A", "住所B", "鈴木"}},
    };
    // Same order as the case arrays, matched to 社名, 所在地, Label25 and 発行者 below.
    const SlipField fields[] = {SlipField::発行会社, SlipField::住所1, SlipField::住所2, SlipField::担当};
    // All four empty prints the registered settings; any one filled prints the slip's four fields
    // as they are, blanks included.
    for (const auto& c : cases) {
        slip::Slip slip;
        for (int i = 0; i < 4; ++i)
            slip.setText(fields[i], u8(c.slip[size_t(i)]));
        const DocumentPage page =
            documents::buildItemisedPage(DocumentKind::Invoice, Layout::Print, slip, settings);
        EXPECT_EQ(page.find(u8("社名"))->text, u8(c.printed[0]));
        EXPECT_EQ(page.find(u8("所在地"))->text, u8(c.printed[1]));
        EXPECT_EQ(page.find(u8("Label25"))->text, u8(c.printed[2]));
        EXPECT_EQ(page.find(u8("発行者"))->text, u8(c.printed[3]));
    }
}

} // namespace
