/*
 * Shows the receipt preview, whose window is exactly the PageView built from the slip, the checked
 * background and the issuer in effect. Each edit reaches the page through the view and is followed
 * by refresh(). The tax-line option rebuilds the tax line, 反映 copies the proviso text in, and a
 * changed background replaces the picture. Printing and PDF saving both pass mayIssue first and
 * work from the same page.
 */
#include "documents/windows/ReceiptWindow.h"

#include "documents/DocumentPrinting.h"
#include "documents/IssuedDocuments.h"
#include "documents/PageBuilder.h"
#include "documents/ProvisoValidator.h"
#include "documents/ReceiptPage.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "platform/Prompter.h"
#include "platform/windows/WindowLayout.h"
#include "slip/IssuerInfo.h"
#include "slip/SlipSession.h"
#include "slip/TaxRules.h"

#include <QLineEdit>
#include <QRadioButton>

namespace documents {

ReceiptWindow::ReceiptWindow(PreviewContext& context, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags), context_(context),
      background_(context.session.prompter(), context.fileDialogs, context.session.settings()) {
    setObjectName(QStringLiteral("領収書"));
    setWindowTitle(previewTitle(DocumentKind::Receipt));

    // The stored background is checked (and a missing one reported) before the page shows.
    slip::SlipSession& session = context_.session;
    view_ = new PageView(buildReceiptPage(session.slip(), background_.atOpening(), session.documentRules(),
                                          slip::issuerInEffect(session.slip(), session.settings())),
                         this);
    // The window takes the page's size; nothing else is laid out in it.
    setFixedSize(view_->size());

    // These two boxes only show values and take no typing.
    for (const char* name : {"Text1", "Text2"})
        view_->control<QLineEdit>(QLatin1String(name))->setReadOnly(true);
    auto* proviso = view_->control<QLineEdit>(QStringLiteral("但し内容"));
    // The validator is parented to the box and is deleted with it.
    proviso->setValidator(new ProvisoValidator(proviso));
    auto* printed = view_->control<QRadioButton>(QStringLiteral("Option1"));
    auto* notPrinted = view_->control<QRadioButton>(QStringLiteral("Option2"));
    // On before it is wired: the page opens with the tax line of the fill.
    printed->setChecked(true);
    // Switching the option toggles both buttons, one on and one off. Acting only on the one turned
    // on rebuilds the tax line once per switch.
    connect(printed, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setTaxLinePrinted(true);
    });
    connect(notPrinted, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setTaxLinePrinted(false);
    });

    view_->onClick(QStringLiteral("Command3"), this, &ReceiptWindow::反映);
    view_->onClick(QStringLiteral("Command4"), this, &ReceiptWindow::背景変更);
    view_->onClick(QStringLiteral("Command5"), this, &ReceiptWindow::背景をデフォルトに戻す);
    view_->onClick(QStringLiteral("Command1"), this, &ReceiptWindow::印刷);
    view_->onClick(QStringLiteral("Command2"), this, &ReceiptWindow::reject);
    // The save button goes left of the background button and is left out when the page lacks
    // Command4.
    if (QPushButton* save = view_->addButtonLeftOf(QStringLiteral("Command4"), QStringLiteral("PDF保存"),
                                                   QStringLiteral("PDF保存(&S)"), 1575))
        connect(save, &QPushButton::clicked, this, [this] { PDF保存(); });
}

void ReceiptWindow::setTaxLinePrinted(bool printed) {
    slip::SlipSession& session = context_.session;
    const slip::DocumentRules rules = session.documentRules();
    setReceiptTaxLine(view_->page(), session.slip(), printed, rules);
    view_->refresh();
    // Only under the current tax rules does dropping the tax line bring the note. It says the
    // receipt is then no qualified simplified invoice and that the stamp amount was judged again
    // on the tax-inclusive sum. Turning the line back on says nothing.
    if (!printed && rules.rules == slip::TaxRules::Current)
        session.prompter().tell(
            QStringLiteral("消費税額を印字しない領収書は、適格簡易請求書（インボイス）になりません。\n"
                           "税率ごとの消費税額が記載されないためです。\n"
                           "収入印紙の額は、消費税を含む受取金額で判定し直しました。"),
            platform::MessageIcon::Information, QStringLiteral("消費税欄の印字"));
}

void ReceiptWindow::反映() {
    // The proviso box's text, limited by its validator while typed, goes into the page.
    applyProviso(view_->page(), context_.session.slip(),
                 view_->control<QLineEdit>(QStringLiteral("但し内容"))->text());
    view_->refresh();
}

void ReceiptWindow::背景変更() {
    // An empty result, as when no picture is chosen, leaves the page as it is.
    if (const std::optional<QImage> picture = background_.change()) {
        setReceiptBackground(view_->page(), *picture);
        view_->refresh();
    }
}

void ReceiptWindow::背景をデフォルトに戻す() {
    // Only the stored choice is reset; this call does not redraw the page.
    background_.resetToDefault();
}

void ReceiptWindow::PDF保存() {
    // Nothing is saved unless mayIssue agrees.
    if (!mayIssue(context_.issues, DocumentKind::Receipt, context_.session, view_->page()))
        return;
    if (const std::optional<QString> saved = savePdf(DocumentKind::Receipt, context_.session,
                                                     context_.fileDialogs, context_.issues, view_->page()))
        view_->announce(QStringLiteral("PDF を保存しました: %1").arg(*saved));
}

void ReceiptWindow::印刷() {
    if (!mayIssue(context_.issues, DocumentKind::Receipt, context_.session, view_->page()))
        return;
    const bool printed =
        printAfterDialog(context_.printers, DocumentKind::Receipt, context_.session.slip(),
                         [this](QPagedPaintDevice& printer) {
                             auto* printed = view_->control<QRadioButton>(QStringLiteral("Option1"));
                             auto* notPrinted = view_->control<QRadioButton>(QStringLiteral("Option2"));
                             // Both states are read before the controls are hidden and set back
                             // once they show again, so the tax-line choice on screen outlasts the
                             // printing. When a state comes back unchanged, setChecked emits no
                             // toggled and the tax line is not rebuilt.
                             const bool printedOn = printed->isChecked();
                             const bool notPrintedOn = notPrinted->isChecked();
                             // What prints is the receipt area and the white band.
                             view_->printWithoutControls(printer);
                             printed->setChecked(printedOn);
                             notPrinted->setChecked(notPrintedOn);
                         });
    // Printing is reported only when printAfterDialog returned true.
    if (printed)
        tellPrinted(context_.issues, DocumentKind::Receipt, context_.session, view_->page());
}

} // namespace documents
