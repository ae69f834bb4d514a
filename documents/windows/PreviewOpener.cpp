#include "documents/windows/PreviewOpener.h"

#include "documents/PrintPreCheck.h"
#include "documents/QualifiedDocumentCheck.h"
#include "documents/windows/ItemisedPreviewWindow.h"
#include "documents/windows/PrintSelectWindow.h"
#include "documents/windows/ReceiptWindow.h"
#include "documents/windows/VoucherWindow.h"
#include "slip/IssuerInfo.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"

#include <QDialog>
#include <memory>

namespace documents {

namespace {

using Factory = std::unique_ptr<QDialog> (*)(DocumentKind, PreviewContext&, QWidget*);

// A window class takes (kind, context, parent) or, when it serves one kind, (context, parent).
template <typename Window>
std::unique_ptr<QDialog> make(DocumentKind kind, PreviewContext& context, QWidget* parent) {
    if constexpr (std::is_constructible_v<Window, DocumentKind, PreviewContext&, QWidget*>)
        return std::make_unique<Window>(kind, context, parent);
    else
        return std::make_unique<Window>(context, parent);
}

// The preview window of each kind, in the order of DocumentKind: make<Window>, or a
// function of the Factory's shape. A kind without one keeps its menu item and choice
// button greyed.
constexpr Factory kWindows[] = {
    &make<ItemisedPreviewWindow>, // invoice
    &make<ItemisedPreviewWindow>, // delivery note
    &make<ItemisedPreviewWindow>, // quotation
    &make<ReceiptWindow>,         // receipt
    &make<VoucherWindow>,         // deposit slip
    &make<VoucherWindow>,         // payment slip
    &make<ItemisedPreviewWindow>, // free-form document
};
static_assert(std::size(kWindows) == kAllDocumentKinds.size());

} // namespace

bool PreviewOpener::available(DocumentKind kind) {
    return kWindows[static_cast<size_t>(kind)] != nullptr;
}

void PreviewOpener::openPreview(DocumentKind kind, QWidget* parent) {
    const Factory factory = kWindows[static_cast<size_t>(kind)];
    if (!factory)
        return;
    slip::SlipSession& session = context_.session;
    const slip::DocumentRules rules = session.documentRules();
    const slip::IssuerInfo issuer = slip::issuerInEffect(session.slip(), session.settings());
    if (!QualifiedDocumentCheck(kind, session.slip(), rules, issuer).run(session.prompter()))
        return;
    // A window may decline to open (its own question answered No) by coming back empty.
    if (const std::unique_ptr<QDialog> window = factory(kind, context_, parent))
        window->exec();
}

void PreviewOpener::openPrintSelect(QWidget* parent) {
    PrintSelectWindow window(*this, parent);
    window.exec();
}

void PreviewOpener::noticeUnqualified() {
    slip::SlipSession& session = context_.session;
    unqualified_.tellOnce(session.prompter(), session.documentRules());
}

void PreviewOpener::印刷(QWidget* parent) {
    if (!printPreCheck(context_.session))
        return;
    noticeUnqualified();
    openPrintSelect(parent);
}

void PreviewOpener::printMenu(DocumentKind kind, QWidget* parent) {
    if (!printPreCheck(context_.session))
        return;
    if (carriesRegistrationNumber(kind))
        noticeUnqualified();
    openPreview(kind, parent);
}

} // namespace documents
