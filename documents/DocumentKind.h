#pragma once

#include <QString>
#include <array>
#include <optional>

namespace documents {

// The seven documents, in the order of the print menu.
enum class DocumentKind { Invoice, DeliveryNote, Quotation, Receipt, DepositSlip, PaymentSlip, FreeForm };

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

const DocumentKindInfo& kindInfo(DocumentKind kind);
bool hasPrintLayout(DocumentKind kind);
// The preview window's title: "印刷プレビュー - " and the preview's name.
QString previewTitle(DocumentKind kind);

// The kind's short ASCII name ("invoice", "delivery" …), used on command lines and in
// the ledger of issued documents.
QString asciiName(DocumentKind kind);
// A kind by its Japanese name or its short ASCII name (any case).
std::optional<DocumentKind> kindFromName(const QString& name);

} // namespace documents
