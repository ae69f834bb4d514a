#pragma once

#include <QString>
#include <array>
#include <optional>

namespace documents {

// The seven documents, in the order of the print menu; then what the ledger records beside
// them, made from the ledger and never from a slip: the month's invoice over a customer's
// delivery notes, and a payment received.
enum class DocumentKind {
    Invoice,
    DeliveryNote,
    Quotation,
    Receipt,
    DepositSlip,
    PaymentSlip,
    FreeForm,
    MonthlyInvoice,
    PaymentReceived
};

// The itemised kinds have a screen layout (the preview) and a separate print layout;
// the others have one layout that serves both.
enum class Layout { Screen, Print };

struct DocumentKindInfo {
    DocumentKind kind;
    QString previewName; // the preview window, also the screen layout
    QString windowTitle; // the preview window's title, whole as the user reads it
    QString printName;   // the print layout; empty when the preview's own page prints
    QString colourKey;   // empty for the receipt
    QString menuItem;    // the main window's menu item
    QString menuCaption;
    QString selectButton; // the button of the document choice window
    QString selectCaption;
};

inline constexpr std::array<DocumentKind, 7> kAllDocumentKinds = {
    DocumentKind::Invoice,     DocumentKind::DeliveryNote, DocumentKind::Quotation, DocumentKind::Receipt,
    DocumentKind::DepositSlip, DocumentKind::PaymentSlip,  DocumentKind::FreeForm,
};

// Every kind the ledger records: the seven, the month's invoice and payments received.
// Only the seven are printed from a slip, offered by the print menu or by perido-pdf.
inline constexpr std::array<DocumentKind, 9> kLedgerKinds = {
    DocumentKind::Invoice,  DocumentKind::DeliveryNote,   DocumentKind::Quotation,
    DocumentKind::Receipt,  DocumentKind::DepositSlip,    DocumentKind::PaymentSlip,
    DocumentKind::FreeForm, DocumentKind::MonthlyInvoice, DocumentKind::PaymentReceived,
};

// The kind's names; the two ledger-only kinds have no menu item, print layout or colour.
const DocumentKindInfo& kindInfo(DocumentKind kind);
bool hasPrintLayout(DocumentKind kind);
// The preview window's title: "印刷プレビュー - " and the preview's name.
QString previewTitle(DocumentKind kind);

// The kind's short ASCII name ("invoice", "delivery" …, "statement" for the month's
// invoice, "received" for a payment), used on command lines and in the ledger.
QString asciiName(DocumentKind kind);
// One of the seven documents by its Japanese name or its short ASCII name (any case).
std::optional<DocumentKind> kindFromName(const QString& name);
// Any kind the ledger records, named likewise (a search's kind).
std::optional<DocumentKind> ledgerKindFromName(const QString& name);

} // namespace documents
