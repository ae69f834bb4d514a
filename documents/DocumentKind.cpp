/*
 * Holds one fixed row of names per DocumentKind and finds a row by the enum's numeric value, so
 * rows must stay in the enum's order and kind must be one of the nine. A second table gives each
 * kind a lowercase ASCII name; lookup by name accepts that name in any case or the kind's exact
 * preview name. Kinds whose value is at or beyond kAllDocumentKinds' size are found only by
 * ledgerKindFromName.
 */
#include "documents/DocumentKind.h"

namespace documents {

namespace {

const std::array<DocumentKindInfo, 9>& table() {
    // An empty field means the kind has no such item; the last two rows have most fields empty.
    static const std::array<DocumentKindInfo, 9> kinds = {{
        {DocumentKind::Invoice, QStringLiteral("請求書"), QStringLiteral("印刷プレビュー - 請求書"),
         QStringLiteral("請求書A5"), QStringLiteral("Seikyu_Color"), QStringLiteral("請求書メニュー"),
         QStringLiteral("請求書を印刷　(&1)"), QStringLiteral("Command1"), QStringLiteral("請求書(&1)")},
        {DocumentKind::DeliveryNote, QStringLiteral("納品書"), QStringLiteral("印刷プレビュー - 納品書"),
         QStringLiteral("納品書A5"), QStringLiteral("Nouhin_Color"), QStringLiteral("納品書メニュー"),
         QStringLiteral("納品書を印刷　(&2)"), QStringLiteral("Command2"), QStringLiteral("納品書(&2)")},
        {DocumentKind::Quotation, QStringLiteral("見積書"), QStringLiteral("印刷プレビュー - 見積書"),
         QStringLiteral("見積書A5"), QStringLiteral("mitsumori_Color"), QStringLiteral("見積書メニュー"),
         QStringLiteral("見積書を印刷　(&3)"), QStringLiteral("Command7"), QStringLiteral("見積書(&3)")},
        {DocumentKind::Receipt, QStringLiteral("領収書"), QStringLiteral("印刷プレビュー - 領収書"),
         QString(), QString(), QStringLiteral("領収書メニュー"), QStringLiteral("領収書を印刷　(&4)"),
         QStringLiteral("Command3"), QStringLiteral("領収書(&4)")},
        {DocumentKind::DepositSlip, QStringLiteral("入金伝票"), QStringLiteral("印刷プレビュー - 入金伝票"),
         QString(), QStringLiteral("nyukin_Color"), QStringLiteral("入金伝票メニュー"),
         QStringLiteral("入金伝票を印刷　(&5)"), QStringLiteral("Command4"), QStringLiteral("入金伝票(&5)")},
        {DocumentKind::PaymentSlip, QStringLiteral("出金伝票"), QStringLiteral("印刷プレビュー - 出金伝票"),
         QString(), QStringLiteral("shukin_Color"), QStringLiteral("出金伝票メニュー"),
         QStringLiteral("出金伝票を印刷 (&6)"), QStringLiteral("Command6"), QStringLiteral("出金伝票(&6)")},
        {DocumentKind::FreeForm, QStringLiteral("自由印刷"), QStringLiteral("印刷プレビュー - 自由印刷"),
         QStringLiteral("自由印刷A5"), QStringLiteral("free_Color"), QStringLiteral("自由印刷メニュー"),
         QStringLiteral("自由印刷　(&7)"), QStringLiteral("Command8"), QStringLiteral("自由印刷(&7)")},
        {DocumentKind::MonthlyInvoice, QStringLiteral("合計請求書"),
         QStringLiteral("印刷プレビュー - 合計請求書"), QString(), QString(), QString(), QString(), QString(),
         QString()},
        {DocumentKind::PaymentReceived, QStringLiteral("入金"), QString(), QString(), QString(), QString(),
         QString(), QString(), QString()},
    }};
    return kinds;
}

} // namespace

const DocumentKindInfo& kindInfo(DocumentKind kind) {
    // No range check: the cast value indexes the array directly.
    return table()[static_cast<size_t>(kind)];
}

bool hasPrintLayout(DocumentKind kind) {
    // An empty print name means the kind has no print layout of its own.
    return !kindInfo(kind).printName.isEmpty();
}

QString previewTitle(DocumentKind kind) {
    return kindInfo(kind).windowTitle;
}

namespace {

struct KindName {
    DocumentKind kind;
    const char* ascii;
};

constexpr KindName kKindNames[] = {
    {DocumentKind::Invoice, "invoice"},
    {DocumentKind::DeliveryNote, "delivery"},
    {DocumentKind::Quotation, "quotation"},
    {DocumentKind::Receipt, "receipt"},
    {DocumentKind::DepositSlip, "deposit"},
    {DocumentKind::PaymentSlip, "payment"},
    {DocumentKind::FreeForm, "free"},
    {DocumentKind::MonthlyInvoice, "statement"},
    {DocumentKind::PaymentReceived, "received"},
};

// Walks kKindNames in order and returns the first kind that matches, so no name may be shared by
// two entries.
std::optional<DocumentKind> namedKind(const QString& name, bool ledgerOnlyToo) {
    for (const KindName& entry : kKindNames) {
        // Skips kinds beyond the document kinds unless the ledger's lookup asks for them.
        if (!ledgerOnlyToo && static_cast<size_t>(entry.kind) >= kAllDocumentKinds.size())
            continue;
        // The preview name must match exactly, the ASCII name in any case: "Invoice" and "INVOICE"
        // both give Invoice.
        if (name == kindInfo(entry.kind).previewName ||
            name.compare(QLatin1String(entry.ascii), Qt::CaseInsensitive) == 0)
            return entry.kind;
    }
    return std::nullopt;
}

} // namespace

QString asciiName(DocumentKind kind) {
    for (const KindName& entry : kKindNames) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.ascii);
    }
    // Only a kind missing from kKindNames reaches this.
    return QString();
}

std::optional<DocumentKind> kindFromName(const QString& name) {
    // Ledger-only kinds are not found here.
    return namedKind(name, false);
}

std::optional<DocumentKind> ledgerKindFromName(const QString& name) {
    // Same lookup as kindFromName, also accepting ledger-only kinds such as "received".
    return namedKind(name, true);
}

} // namespace documents
