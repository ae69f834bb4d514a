/*
 * Shows an itemised document's Screen-layout page as a fixed-size dialog and routes its buttons:
 * Command1 prints, Command2 closes, Color_Mod opens the colour window, and an added PDF保存 button
 * saves. Printing and saving both rebuild the Print layout from the current slip and settings, and
 * both pass through mayIssue first. Either can therefore stop before anything is printed or saved.
 */
#include "documents/windows/ItemisedPreviewWindow.h"

#include "documents/DocumentPrinting.h"
#include "documents/IssuedDocuments.h"
#include "documents/PageBuilder.h"
#include "documents/windows/ColourWindow.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "platform/windows/WindowLayout.h"
#include "slip/SlipSession.h"

namespace documents {

ItemisedPreviewWindow::ItemisedPreviewWindow(DocumentKind kind, PreviewContext& context, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags), kind_(kind), context_(context) {
    setObjectName(kindInfo(kind).previewName);
    setWindowTitle(previewTitle(kind));

    slip::SlipSession& session = context_.session;
    // The page view sizes itself to the page at 15 twips a pixel; the window is the page.
    view_ = new PageView(buildItemisedPage(kind, Layout::Screen, session.slip(), session.settings()), this);
    setFixedSize(view_->size());

    view_->onClick(QStringLiteral("Command1"), this, &ItemisedPreviewWindow::印刷);
    view_->onClick(QStringLiteral("Command2"), this, &ItemisedPreviewWindow::reject);
    view_->onClick(QStringLiteral("Color_Mod"), this, &ItemisedPreviewWindow::色変更);
    // The PDF button goes left of Color_Mod, 1575 twips wide. When no button is returned, the
    // window simply has no PDF button.
    if (QPushButton* save = view_->addButtonLeftOf(QStringLiteral("Color_Mod"), QStringLiteral("PDF保存"),
                                                   QStringLiteral("PDF保存(&S)"), 1575))
        connect(save, &QPushButton::clicked, this, [this] { PDF保存(); });
}

void ItemisedPreviewWindow::印刷() {
    slip::SlipSession& session = context_.session;
    // The check runs on a freshly built Print page. printItemised then builds and prints its own
    // page, and only a page it returns is passed to tellPrinted.
    if (!mayIssue(context_.issues, kind_, session,
                  buildItemisedPage(kind_, Layout::Print, session.slip(), session.settings())))
        return;
    if (const std::optional<DocumentPage> printed =
            printItemised(kind_, session.slip(), session.settings(), context_.printers))
        tellPrinted(context_.issues, kind_, session, *printed);
}

void ItemisedPreviewWindow::PDF保存() {
    slip::SlipSession& session = context_.session;
    // What printing would put on paper: the print layout, built now.
    const DocumentPage page = buildItemisedPage(kind_, Layout::Print, session.slip(), session.settings());
    if (!mayIssue(context_.issues, kind_, session, page))
        return;
    // The page that passed the check is the same one that is saved. On success the view announces
    // the saved path.
    if (const std::optional<QString> saved =
            savePdf(kind_, session, context_.fileDialogs, context_.issues, page))
        view_->announce(QStringLiteral("PDF を保存しました: %1").arg(*saved));
}

void ItemisedPreviewWindow::色変更() {
    ColourWindow::openFor(kind_, context_.session, this);
}

} // namespace documents
