// The invoice, delivery note, quotation and free-form document share one design: the
// invoice's two layouts are laid down as tables below, and each other kind names only
// what it moves, renames, refills or leaves out.
#include "documents/DocumentColour.h"
#include "documents/PageBuilder.h"
#include "documents/PaymentDetails.h"
#include "documents/QualifiedInvoice.h"
#include "documents/SlipTexts.h"

#include "calc/NumberText.h"
#include "slip/IssuerInfo.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

#include <climits>
#include <span>
#include <stdexcept>
#include <vector>

namespace documents {

namespace {

using slip::SlipField;

// Ten item lines per page, kRowPitch twips apart; each row item is kRowHeight high, which leaves
// 105 twips between rows.
constexpr int kRowCount = 10;
constexpr int kRowPitch = 360;
constexpr int kRowHeight = 255;

// Parts of the page that a kind moves or leaves out as a whole.
enum class Band {
    Header,
    FramedTotal, // the total in large type; the delivery note has none
    Table,       // heads, rules and frame of the item table
    Rows,        // one item per line, repeated ten times down the table
    Totals,      // subtotal, tax and total with their frame
    Footer,
    Buttons, // screen only
};

// How an item gets its text. Fixed keeps the caption from the table or a patch, and Button makes a
// control. Every other value is read from the slip or the issuer by filledText.
enum class Fill {
    Fixed, // the caption as laid out
    SlipNumber,
    Date,
    Recipient,
    Honorific,
    IssuerCompany,
    IssuerAddress1,
    IssuerAddress2,
    IssuerPerson,
    Total,
    DocumentTitle,
    Comment,
    LineNumber,
    ItemName,
    Quantity,
    UnitPrice,
    NonTaxable,
    Amount,
    TaxNote,
    Subtotal,
    TaxRate,
    Tax,
    Remark1,
    Remark2,
    Button,
};

// A box in twips; an auto-width box gives its right edge in left and has no width.
struct Box {
    // A negative left means the layout has no such box, so a default Box, kNotHere, is absent.
    // exists() looks at left alone, so a box at left 0 is present.
    int left = -1;
    int top = 0;
    int width = 0;
    int height = 0;
    bool autoWidth = false;

    constexpr bool exists() const { return left >= 0; }
};

// Auto-width boxes always take the row height. place uses this too, so a patch that makes an item
// auto-width discards any left, width or height patched before it and keeps only the top.
constexpr Box autoRight(int right, int top) {
    return {right, top, 0, kRowHeight, true};
}
constexpr Box kNotHere{};

// Point sizes and weight; every item that names no font gets kPlain's 9 points, not bold.
struct Font {
    double points = 9.0;
    bool bold = false;
};
constexpr Font kPlain{};
constexpr Font kTitle{15.75, true};
constexpr Font kLarge{14.25};
constexpr Font kSmall{8.25};

// One invoice item in both layouts; a print or screen box left at kNotHere keeps the item out of
// that layout.
struct ItemSpec {
    const char16_t* name; // a row item's name before its line number
    Band band;
    Box print;
    Box screen;
    Fill fill;
    TextAlign align;
    bool coloured; // takes the document colour
    Font font = kPlain;
    const char16_t* text = nullptr;       // the fixed caption
    const char16_t* screenName = nullptr; // where the screen layout names the item differently
};

// Short aliases for alignment, the colour flag and the fixed fill, so that each entry of the
// tables below stays compact.
constexpr TextAlign L = TextAlign::Left;
constexpr TextAlign R = TextAlign::Right;
constexpr TextAlign C = TextAlign::Centre;
constexpr bool Col = true;
constexpr bool Black = false;
constexpr Fill Fixed = Fill::Fixed;

// The invoice, print and screen. Rows give their first row's top; the items of row n
// lie (n - 1) × 360 lower.
// clang-format off
const ItemSpec kItems[] = {
    {u"Label25", Band::Header, kNotHere, {1440, 0, 6495, 255}, Fixed, L, Black, kPlain,
     u"伝票に穴をあける際にはこの位置に開けてください（この行は印刷されません）"},
    {u"伝票名称", Band::Header, {360, 600, 2655, 375}, {600, 240, 2055, 375}, Fixed, L, Col, kTitle, u"ご　請　求　書"},
    {u"Label1", Band::Header, {5400, 960, 255, 255}, {5640, 360, 255, 255}, Fixed, L, Col, kPlain, u"No."},
    {u"伝票番号", Band::Header, {5760, 960, 2055, 255}, {6000, 360, 2055, 255}, Fill::SlipNumber, R, Black},
    {u"発行日", Band::Header, {5400, 1440, 2415, 255}, {6000, 720, 2175, 255}, Fill::Date, R, Black},
    {u"発行先", Band::Header, {360, 1800, 2895, 255}, {600, 1080, 3135, 255}, Fill::Recipient, L, Black},
    {u"Label2", Band::Header, {3120, 1800, 615, 255}, {3600, 1080, 495, 255}, Fill::Honorific, R, Col},
    {u"社名", Band::Header, {4080, 2160, 3855, 255}, {4560, 1200, 3735, 255}, Fill::IssuerCompany, L, Black},
    {u"所在地", Band::Header, {4080, 2640, 3855, 255}, {4560, 1560, 3735, 255}, Fill::IssuerAddress1, L, Black},
    {u"Label5", Band::Header, {360, 2760, 2895, 255}, {600, 1680, 2895, 255}, Fixed, L, Col, kPlain,
     u"下記のとおり、ご請求申し上げます。"},
    {u"Label25", Band::Header, {4080, 2880, 3945, 300}, {4560, 1800, 3735, 255}, Fill::IssuerAddress2, L, Black,
     kPlain, nullptr, u"Label26"},
    {u"発行者", Band::Header, {4080, 3360, 3855, 255}, {4560, 2280, 3735, 255}, Fill::IssuerPerson, C, Black},

    {u"Label3", Band::FramedTotal, {960, 4200, 1815, 375}, {1200, 2880, 1815, 375}, Fixed, L, Col, kLarge,
     u"合計請求金額"},
    {u"税込合計金額", Band::FramedTotal, {3360, 4200, 3015, 375}, {3600, 2880, 3015, 375}, Fill::Total, C, Black,
     kLarge},
    {u"Label4", Band::FramedTotal, {6600, 4200, 375, 375}, {6840, 2880, 375, 375}, Fixed, L, Black, kLarge, u"円"},

    {u"Label6", Band::Table, {240, 4920, 255, 255}, {600, 3480, 255, 255}, Fixed, L, Col, kPlain, u"No"},
    {u"Label7", Band::Table, {1320, 4920, 1335, 255}, {1680, 3480, 1335, 255}, Fixed, L, Col, kPlain,
     u"商　　　品　　　名"},
    {u"Label9", Band::Table, {3840, 4920, 375, 255}, {4200, 3480, 375, 255}, Fixed, L, Col, kPlain, u"数量"},
    {u"Label10", Band::Table, {4920, 4920, 375, 255}, {5280, 3480, 375, 255}, Fixed, L, Col, kPlain, u"単価"},
    {u"Label8", Band::Table, {6360, 4920, 1215, 255}, {6600, 3480, 1215, 255}, Fixed, L, Col, kPlain,
     u"金　　　　　　額"},

    {u"Label", Band::Rows, {240, 5280, 255, 255}, {600, 3840, 255, 255}, Fill::LineNumber, C, Col},
    {u"商品名", Band::Rows, {600, 5280, 2895, 255}, {960, 3840, 2895, 255}, Fill::ItemName, L, Black},
    {u"数量", Band::Rows, {3720, 5280, 615, 255}, {4080, 3840, 615, 255}, Fill::Quantity, R, Black},
    {u"単価", Band::Rows, autoRight(5700, 5280), {4920, 3840, 1095, 255}, Fill::UnitPrice, R, Black},
    {u"Check", Band::Rows, {5880, 5280, 135, 255}, {6240, 3840, 135, 255}, Fill::NonTaxable, L, Black},
    {u"合計", Band::Rows, autoRight(7815, 5280), {6360, 3840, 1815, 255}, Fill::Amount, R, Black},

    {u"tax1", Band::Totals, {240, 9120, 3135, 495}, {600, 7560, 3135, 615}, Fill::TaxNote, C, Black, kSmall},
    {u"Label21", Band::Totals, {4080, 9120, 1215, 255}, {4440, 7560, 1215, 255}, Fixed, C, Col, kPlain,
     u"小　　　　　　計"},
    {u"小計", Band::Totals, autoRight(7815, 9120), {6240, 7560, 1935, 255}, Fill::Subtotal, R, Black},
    {u"Label22", Band::Totals, {3600, 9480, 1095, 255}, {3960, 7920, 1095, 255}, Fixed, C, Col, kPlain, u"消費税額"},
    {u"税率", Band::Totals, {4680, 9480, 975, 255}, {5040, 7920, 975, 255}, Fill::TaxRate, C, Black},
    {u"消費税", Band::Totals, autoRight(7815, 9480), {6240, 7920, 1935, 255}, Fill::Tax, R, Black},
    {u"Label23", Band::Totals, {4080, 9840, 1215, 255}, {4440, 8280, 1215, 255}, Fixed, C, Col, kPlain,
     u"合　計　金　額"},
    {u"税込合計金額1", Band::Totals, autoRight(7815, 9840), {6240, 8280, 1935, 255}, Fill::Total, R, Black},

    {u"Label24", Band::Footer, {120, 9960, 3255, 255}, {480, 8400, 3255, 255}, Fixed, L, Col, kPlain,
     u"x 印 - 課税対象外項目"},
    {u"Label27", Band::Footer, {360, 10440, 495, 255}, {720, 8880, 495, 255}, Fixed, L, Col, kPlain, u"備　考"},
    {u"備考1", Band::Footer, {1080, 10440, 6735, 255}, {1440, 8880, 6735, 255}, Fill::Remark1, L, Black},
    {u"備考2", Band::Footer, {1080, 10680, 6735, 255}, {1440, 9120, 6735, 255}, Fill::Remark2, L, Black},

    {u"Color_Mod", Band::Buttons, kNotHere, {3120, 9840, 1215, 375}, Fill::Button, L, Black, kPlain, u"色変更 (&C)"},
    {u"Command1", Band::Buttons, kNotHere, {4680, 9840, 1695, 375}, Fill::Button, L, Black, kPlain, u"印刷(&Print)"},
    {u"Command2", Band::Buttons, kNotHere, {6720, 9840, 1695, 375}, Fill::Button, L, Black, kPlain,
     u"閉じる(&Close)"},
};
// clang-format on

struct Segment {
    // A negative x1 marks a line the layout lacks, like the separator, whose print segment is
    // default-constructed.
    int x1 = -1;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    constexpr bool exists() const { return x1 >= 0; }
};

// Names a line so that a kind can replace it. Several lines share an id (four table columns, two
// totals rows); a line patch then replaces every one of them with the same segment.
enum class LineId {
    NumberRule,
    RecipientRule,
    TotalFrame,
    TableFrame,
    TableRow,
    TableColumn,
    TotalsFrame,
    TotalsRow,
    TotalsColumn,
    RemarksFrame,
    Separator
};

struct LineSpec {
    LineId id;
    Band band;
    Segment print;
    Segment screen;
    // With rectangle set, the two ends go to addRectangle as corners and four lines are drawn.
    bool rectangle = false; // the segment's ends are opposite corners
    // TableRow repeats kRowCount times: in print, before any shift, its rules lie at 5160, 5520
    // and so on down to 5160 + 9 × 360 = 8400.
    int repeat = 1;         // copies kRowPitch apart downwards
};

// Print and screen segments of the invoice's rules and frames; band shifts and band omissions
// apply to these just as to items.
const LineSpec kLines[] = {
    {LineId::NumberRule, Band::Header, {5280, 1200, 7920, 1200}, {5520, 600, 8160, 600}},
    {LineId::RecipientRule, Band::Header, {240, 2040, 3720, 2040}, {480, 1320, 4080, 1320}},
    {LineId::TotalFrame, Band::FramedTotal, {840, 4080, 7080, 4560}, {1080, 2760, 7320, 3240}, true},
    {LineId::TableFrame, Band::Table, {120, 4800, 7920, 8760}, {480, 3360, 8280, 7320}, true},
    {LineId::TableRow, Band::Table, {120, 5160, 7920, 5160}, {480, 3720, 8280, 3720}, false, kRowCount},
    {LineId::TableColumn, Band::Table, {480, 4800, 480, 8760}, {840, 3360, 840, 7320}},
    {LineId::TableColumn, Band::Table, {3600, 4800, 3600, 8760}, {3960, 3360, 3960, 7320}},
    {LineId::TableColumn, Band::Table, {4440, 4800, 4440, 8760}, {4800, 3360, 4800, 7320}},
    {LineId::TableColumn, Band::Table, {5760, 4800, 5760, 8760}, {6120, 3360, 6120, 7320}},
    {LineId::TotalsFrame, Band::Totals, {3600, 9000, 7920, 10080}, {3960, 7440, 8280, 8520}, true},
    {LineId::TotalsRow, Band::Totals, {3600, 9360, 7920, 9360}, {3960, 7800, 8280, 7800}},
    {LineId::TotalsRow, Band::Totals, {3600, 9720, 7920, 9720}, {3960, 8160, 8280, 8160}},
    {LineId::TotalsColumn, Band::Totals, {5760, 9000, 5760, 10080}, {6120, 7440, 6120, 8520}},
    {LineId::RemarksFrame, Band::Footer, {120, 10320, 7920, 10920}, {480, 8760, 8280, 9360}, true},
    {LineId::Separator, Band::Buttons, {}, {0, 9720, 8640, 9720}},
};

// A sentinel no real coordinate takes; a Patch field holding it leaves that field unchanged.
constexpr int kKeep = INT_MIN;

// What a kind changes of an invoice item; kKeep and nullptr leave a field as it is.
struct Patch {
    // Matched against the item's name in the layout at hand, so a screen patch must use the screen
    // name, such as Label26 rather than Label25.
    const char16_t* name;
    int left = kKeep;
    int top = kKeep;
    int width = kKeep;
    int height = kKeep;
    const char16_t* text = nullptr;
    // Any fill other than Fixed replaces the item's fill and clears its text, even text set by the
    // same patch, so a patch cannot give both.
    Fill fill = Fill::Fixed; // another fill replaces the fixed caption
    int autoRight = kKeep;   // the item becomes auto-width with this right edge
};

// Replaces each line of its id whole, after the band shift has been applied, so its coordinates
// are final and are not shifted.
struct LinePatch {
    LineId id;
    Segment segment;
};

// The delivery note's and quotation's print layouts place the header lower.
const Patch kLowerPrintHeader[] = {
    {.name = u"発行日", .top = 1680},
    {.name = u"発行先", .top = 1920},
    {.name = u"Label2", .left = 3240, .top = 1920, .width = 495},
    {.name = u"社名", .top = 2280},
    {.name = u"所在地", .top = 2760},
    {.name = u"Label25", .top = 3000},
    {.name = u"発行者", .top = 3480},
    {.name = u"Label5", .left = 360, .top = 2880},
};
// The recipient rule moves from 2040 to 2160, the same 120 twips lower that 発行先 moves, from 1800
// to 1920.
const LinePatch kLowerPrintRecipientRule[] = {{LineId::RecipientRule, {240, 2160, 3720, 2160}}};

// Applied after kLowerPrintHeader. Where both tables set the same field of an item, this table
// wins; for Label5 they set different fields (position there, text here).
const Patch kDeliveryPrint[] = {
    {.name = u"伝票名称", .width = 3015, .text = u"納　　品　　書"},
    {.name = u"Label5", .text = u"下記のとおり、納品致します。"},
    {.name = u"Label8", .left = 6240},
    {.name = u"単価", .autoRight = 5655},
    {.name = u"tax1", .height = 615},
};
// Only tax1 is placed outright on this screen. Its top of 7320 replaces the value already moved by
// totalsShift −120, because patches override the shifted top.
const Patch kDeliveryScreen[] = {
    {.name = u"伝票名称", .text = u"納　　品　　書"},
    {.name = u"Label5", .text = u"下記のとおり、納品いたします。"},
    {.name = u"tax1", .top = 7320, .height = 495},
    {.name = u"Color_Mod", .left = 3240, .width = 1095},
};
// Label3 and Label23 both become 合計見積金額, in the framed total and in the totals block alike.
const Patch kQuotationPrint[] = {
    {.name = u"伝票名称", .width = 2895, .text = u"見　　積　　書"},
    {.name = u"Label5", .text = u"下記のとおり、お見積もり致します。"},
    {.name = u"Label3", .left = 1080, .width = 2415, .text = u"合計見積金額"},
    {.name = u"税込合計金額", .left = 3600, .width = 2895},
    {.name = u"Label4", .left = 6720},
    {.name = u"Label8", .left = 6240},
    {.name = u"単価", .autoRight = 5655},
    {.name = u"Label23", .left = 3840, .width = 1575, .text = u"合計見積金額"},
    {.name = u"Label24", .width = 3135},
};
// The framed total's frame widens with its moved items, from 840–7080 to 960–7200.
const LinePatch kQuotationPrintLines[] = {{LineId::TotalFrame, {960, 4080, 7200, 4560}}};
// The buttons move down to 9960, while the separator, which has no patch, stays at 9720.
const Patch kQuotationScreen[] = {
    {.name = u"伝票名称", .text = u"見　　積　　書"},
    {.name = u"Label5", .text = u"下記のとおり、お見積致します。"},
    {.name = u"Label3", .width = 2415, .text = u"合計見積金額"},
    {.name = u"合計", .autoRight = 8175},
    {.name = u"Label23", .left = 4320, .width = 1455, .text = u"合計見積金額"},
    {.name = u"tax1", .height = 495},
    {.name = u"Label24", .left = 600},
    {.name = u"Color_Mod", .top = 9960},
    {.name = u"Command1", .top = 9960},
    {.name = u"Command2", .top = 9960},
};
// 伝票名称 and Label5 become slip fields, the title taken from 書類種別 and the comment from コメント, and
// their fixed captions are cleared.
const Patch kFreePrint[] = {
    {.name = u"伝票名称", .width = 4695, .fill = Fill::DocumentTitle},
    {.name = u"Label5", .width = 3375, .height = 855, .fill = Fill::Comment},
    {.name = u"Label3", .text = u"合　計　金　額"},
};
const Patch kFreeScreen[] = {
    {.name = u"伝票名称", .width = 4455, .fill = Fill::DocumentTitle},
    {.name = u"Label5", .width = 3495, .height = 735, .fill = Fill::Comment},
    {.name = u"Label3", .width = 1935, .text = u"合　計　金　額"},
    {.name = u"Label24", .left = 600},
};

// One kind in one layout. Its patch lists apply in order after the band shifts; the spans point
// into the static patch arrays above.
struct LayoutDesign {
    DocumentKind kind;
    Layout layout;
    int width;
    int height;
    // False drops the whole FramedTotal band, both its items and its frame.
    bool framedTotal = true;
    // Negative values move the band up: the delivery note's print table rises 480 twips.
    int tableShift = 0;  // how far the item table and its rows move down
    int totalsShift = 0; // how far the totals block moves down
    std::vector<std::span<const Patch>> patches = {};
    std::vector<std::span<const LinePatch>> linePatches = {};
};

// Sizes in twips. Every print page is 8250 by 11145, while each screen layout sets its own height.
constexpr int kPrintWidth = 8250;
constexpr int kPrintHeight = 11145;
constexpr int kScreenWidth = 8715;

// Built on the first call and kept for the rest of the run.
const std::vector<LayoutDesign>& designs() {
    static const std::vector<LayoutDesign> all = {
        {.kind = DocumentKind::Invoice,
         .layout = Layout::Print,
         .width = kPrintWidth,
         .height = kPrintHeight},
        {.kind = DocumentKind::Invoice, .layout = Layout::Screen, .width = kScreenWidth, .height = 10365},
        {.kind = DocumentKind::DeliveryNote,
         .layout = Layout::Print,
         .width = kPrintWidth,
         .height = kPrintHeight,
         .framedTotal = false,
         .tableShift = -480,
         .totalsShift = -240,
         .patches = {kLowerPrintHeader, kDeliveryPrint},
         .linePatches = {kLowerPrintRecipientRule}},
        {.kind = DocumentKind::DeliveryNote,
         .layout = Layout::Screen,
         .width = kScreenWidth,
         .height = 10410,
         .framedTotal = false,
         .tableShift = -360,
         .totalsShift = -120,
         .patches = {kDeliveryScreen}},
        {.kind = DocumentKind::Quotation,
         .layout = Layout::Print,
         .width = kPrintWidth,
         .height = kPrintHeight,
         .patches = {kLowerPrintHeader, kQuotationPrint},
         .linePatches = {kLowerPrintRecipientRule, kQuotationPrintLines}},
        {.kind = DocumentKind::Quotation,
         .layout = Layout::Screen,
         .width = kScreenWidth,
         .height = 10635,
         .patches = {kQuotationScreen}},
        {.kind = DocumentKind::FreeForm,
         .layout = Layout::Print,
         .width = kPrintWidth,
         .height = kPrintHeight,
         .patches = {kFreePrint}},
        {.kind = DocumentKind::FreeForm,
         .layout = Layout::Screen,
         .width = kScreenWidth,
         .height = 10365,
         .patches = {kFreeScreen}},
    };
    return all;
}

// Only the four itemised kinds have designs; any other kind or pairing throws
// std::invalid_argument.
const LayoutDesign& designOf(DocumentKind kind, Layout layout) {
    for (const LayoutDesign& design : designs())
        if (design.kind == kind && design.layout == layout)
            return design;
    throw std::invalid_argument("not an itemised document");
}

// Header, FramedTotal, Footer and Buttons never move; only the table with its rows, and the totals
// block, are shifted.
int shiftOf(const LayoutDesign& design, Band band) {
    switch (band) {
    case Band::Table:
    case Band::Rows:
        return design.tableShift;
    case Band::Totals:
        return design.totalsShift;
    default:
        return 0;
    }
}

// FramedTotal is the only band a design can leave out.
bool hasBand(const LayoutDesign& design, Band band) {
    return band != Band::FramedTotal || design.framedTotal;
}

void keepOr(int& field, int value) {
    if (value != kKeep)
        field = value;
}

// One item as this layout places it, before it goes on the page.
struct Placed {
    QString name;
    Box box;
    QString text;
    Fill fill;
    const ItemSpec* spec;
};

// Picks the layout's box and name (screenName on screen where one is given), adds the band shift,
// then applies every patch naming the item in list order.
Placed place(const ItemSpec& spec, const LayoutDesign& design) {
    const bool print = design.layout == Layout::Print;
    Placed placed{QString::fromUtf16(print || !spec.screenName ? spec.name : spec.screenName),
                  print ? spec.print : spec.screen, spec.text ? QString::fromUtf16(spec.text) : QString(),
                  spec.fill, &spec};
    // For example, 商品名 in the delivery note's print layout starts at 5280 and gets tableShift
    // −480, so its first row lies at 4800.
    placed.box.top += shiftOf(design, spec.band);
    for (std::span<const Patch> patches : design.patches) {
        for (const Patch& patch : patches) {
            if (placed.name != QStringView(patch.name))
                continue;
            keepOr(placed.box.left, patch.left);
            keepOr(placed.box.top, patch.top);
            keepOr(placed.box.width, patch.width);
            keepOr(placed.box.height, patch.height);
            // Making an item auto-width keeps only the top. The quotation screen's 合計 becomes
            // right edge 8175 with height 255 at its shifted top.
            if (patch.autoRight != kKeep)
                placed.box = autoRight(patch.autoRight, placed.box.top);
            if (patch.text)
                placed.text = QString::fromUtf16(patch.text);
            if (patch.fill != Fill::Fixed) {
                placed.fill = patch.fill;
                placed.text.clear();
            }
        }
    }
    return placed;
}

// What the slip puts into an item; line is the item row's number.
QString filledText(Fill fill, int line, const slip::Slip& slip, const slip::IssuerInfo& issuer,
                   Layout layout) {
    switch (fill) {
    case Fill::SlipNumber:
        return slip.text(SlipField::伝票番号);
    case Fill::Date:
        return dateText(slip);
    case Fill::Recipient:
        return slip.text(SlipField::発行先);
    case Fill::Honorific:
        return slip.text(SlipField::敬称);
    case Fill::IssuerCompany:
        return issuer.company;
    case Fill::IssuerAddress1:
        return issuer.address1;
    case Fill::IssuerAddress2:
        return issuer.address2;
    case Fill::IssuerPerson:
        return issuer.person;
    case Fill::Total:
        return slip.text(SlipField::税込合計金額);
    case Fill::DocumentTitle:
        return slip.text(SlipField::書類種別);
    case Fill::Comment:
        return slip.text(SlipField::コメント);
    case Fill::LineNumber:
        return QString::number(line);
    case Fill::ItemName:
        return slip.text(slip::名称(line));
    case Fill::Quantity:
        return calc::formatQuantity(slip.text(slip::数量(line)));
    case Fill::UnitPrice:
        return calc::formatQuantity(slip.text(slip::単価(line)));
    case Fill::NonTaxable:
        // ※ marks a reduced-rate line, as the per-rate summary says.
        return slip.check(line) ? QStringLiteral("x") : slip.reduced(line) ? QStringLiteral("※") : QString();
    case Fill::Amount:
        return slip.text(slip::合計(line));
    case Fill::TaxNote:
        // The note depends on slip.tax1() alone.
        return slip.tax1() ? QStringLiteral("本書の金額表示は総額表示です\r総額表示につき小計は省略")
                           : QStringLiteral("本書の金額表示は総額表示ではありません");
    case Fill::Subtotal:
        return slip.text(SlipField::小計);
    case Fill::TaxRate:
        // Only the spacing differs: a rate of 10 reads "( 税率 10%)" on screen and "(税率 10%)" in
        // print.
        return (layout == Layout::Screen ? QStringLiteral("( 税率 ") : QStringLiteral("(税率 ")) +
               slip.text(SlipField::税率) + QStringLiteral("%)");
    case Fill::Tax:
        return slip.text(SlipField::消費税);
    case Fill::Remark1:
        return slip.text(SlipField::備考1);
    case Fill::Remark2:
        return slip.text(SlipField::備考2);
    case Fill::Fixed:
    case Fill::Button:
        break;
    }
    return {};
}

// Amounts and the numbers they are made of are drawn whole on one line.
bool isAmount(Fill fill) {
    switch (fill) {
    case Fill::Total:
    case Fill::Quantity:
    case Fill::UnitPrice:
    case Fill::Amount:
    case Fill::Subtotal:
    case Fill::Tax:
        return true;
    default:
        return false;
    }
}

// name and top are passed apart from placed, because the rows reuse one Placed ten times, each
// with its own numbered name and top.
void addItem(DocumentPage& page, const Placed& placed, const QString& name, int top, const QString& text,
             const QColor& colour) {
    const ItemSpec& spec = *placed.spec;
    // Buttons become controls carrying their caption and take no font, alignment or colour.
    if (placed.fill == Fill::Button) {
        page.addControl(ControlKind::Button, name, placed.box.left, top, placed.box.width, placed.box.height,
                        text);
        return;
    }
    // Line numbers are as fixed as the captions; only slip texts wrap and get cut.
    const bool caption = placed.fill == Fill::Fixed || placed.fill == Fill::LineNumber;
    // Auto-width is checked first, so an auto-width box never becomes a caption; fixed captions
    // and line numbers use addCaption, and every other slip text uses addText.
    PageItem& item =
        placed.box.autoWidth ? page.addAutoWidth(name, placed.box.left, top, placed.box.height, text)
        : caption ? page.addCaption(name, placed.box.left, top, placed.box.width, placed.box.height, text)
                  : page.addText(name, placed.box.left, top, placed.box.width, placed.box.height, text);
    item.pointSize = spec.font.points;
    item.bold = spec.font.bold;
    item.align = spec.align;
    // Amounts are held to one line, unlike other slip texts.
    item.oneLine = isAmount(placed.fill);
    // Only items marked coloured take the stored colour; the rest keep the black that addText
    // gives them.
    if (spec.coloured)
        item.color = colour;
}

// Every rule and frame is drawn one unit wide in the document colour, in kLines order.
void addLines(DocumentPage& page, const LayoutDesign& design, const QColor& colour) {
    for (const LineSpec& spec : kLines) {
        if (!hasBand(design, spec.band))
            continue;
        Segment segment = design.layout == Layout::Print ? spec.print : spec.screen;
        // Leaves out the screen-only separator in print.
        if (!segment.exists())
            continue;
        const int shift = shiftOf(design, spec.band);
        segment.y1 += shift;
        segment.y2 += shift;
        for (std::span<const LinePatch> patches : design.linePatches)
            for (const LinePatch& patch : patches)
                if (patch.id == spec.id)
                    segment = patch.segment;
        // Only TableRow repeats: ten rules one row pitch apart, the first of them under the column
        // heads.
        for (int k = 0; k < spec.repeat; ++k) {
            const int dy = k * kRowPitch;
            if (spec.rectangle)
                page.addRectangle(segment.x1, segment.y1 + dy, segment.x2, segment.y2 + dy, 1, colour);
            else
                page.addLine(segment.x1, segment.y1 + dy, segment.x2, segment.y2 + dy, 1, colour);
        }
    }
}

// The delivery note's print layout names its colour key in lower case; the store folds
// case, so both layouts reach one value.
QString colourKey(DocumentKind kind, Layout layout) {
    const QString key = kindInfo(kind).colourKey;
    return kind == DocumentKind::DeliveryNote && layout == Layout::Print ? key.toLower() : key;
}

} // namespace

// Builds with the document rules as stored in the settings.
DocumentPage buildItemisedPage(DocumentKind kind, Layout layout, const slip::Slip& slip,
                               const platform::SettingsStore& settings) {
    return buildItemisedPage(kind, layout, slip, settings, slip::storedDocumentRules(settings));
}

// Adds the table items first, then the lines, then the qualified-invoice items and, for the
// invoice, its payment details. Pages draw in item order, so each later addition draws over the
// earlier ones.
DocumentPage buildItemisedPage(DocumentKind kind, Layout layout, const slip::Slip& slip,
                               const platform::SettingsStore& settings, const slip::DocumentRules& rules) {
    const LayoutDesign& design = designOf(kind, layout);
    // The colour and the issuer are read once for the whole page.
    const QColor colour = storedColour(settings, colourKey(kind, layout));
    const slip::IssuerInfo issuer = slip::issuerInEffect(slip, settings);

    DocumentPage page(design.width, design.height);
    for (const ItemSpec& spec : kItems) {
        if (!hasBand(design, spec.band))
            continue;
        const Placed placed = place(spec, design);
        // Items with no box in this layout are skipped, such as the punch-hole guide Label25 and
        // the buttons in print.
        if (!placed.box.exists())
            continue;
        if (spec.band != Band::Rows) {
            const QString text = placed.fill == Fill::Fixed || placed.fill == Fill::Button
                                     ? placed.text
                                     : filledText(placed.fill, 0, slip, issuer, layout);
            addItem(page, placed, placed.name, placed.box.top, text, colour);
            continue;
        }
        // Line numbers are Label11 to Label20; the other row items carry their line's number.
        const int nameOffset = placed.fill == Fill::LineNumber ? 10 : 0;
        // For example, in the invoice print the first amount is 合計1 at 5280 and the tenth is 合計10
        // at 5280 + 9 × 360 = 8520.
        for (int n = 1; n <= kRowCount; ++n)
            addItem(page, placed, placed.name + QString::number(n + nameOffset),
                    placed.box.top + (n - 1) * kRowPitch, filledText(placed.fill, n, slip, issuer, layout),
                    colour);
    }
    addLines(page, design, colour);
    addQualifiedInvoiceItems(page, layout, slip, rules, issuer);
    // Payment details go on the invoice only; the qualified-invoice items are added for all four
    // kinds.
    if (kind == DocumentKind::Invoice)
        addPaymentDetails(page, layout, slip, rules, slip::readStoredBankAccounts(settings));
    // total names the totals row's 税込合計金額1 rather than the framed total, because the delivery note
    // has no framed total. The line names are the row items' stems, before their line number.
    page.setEssentials({.kind = kind,
                        .title = QStringLiteral("伝票名称"),
                        .recipient = QStringLiteral("発行先"),
                        .honorific = QStringLiteral("Label2"),
                        .date = QStringLiteral("発行日"),
                        .total = QStringLiteral("税込合計金額1"),
                        .tax = QStringLiteral("消費税"),
                        .slipNumber = QStringLiteral("伝票番号"),
                        .lineName = QStringLiteral("商品名"),
                        .lineQuantity = QStringLiteral("数量"),
                        .linePrice = QStringLiteral("単価"),
                        .lineAmount = QStringLiteral("合計")});
    return page;
}

} // namespace documents
