#include "documents/windows/VoucherWindow.h"

#include "documents/DocumentPrinting.h"
#include "documents/IssuedDocuments.h"
#include "documents/PageBuilder.h"
#include "documents/VoucherPage.h"
#include "documents/windows/ColourWindow.h"
#include "documents/windows/PageView.h"
#include "documents/windows/PreviewContext.h"
#include "platform/windows/WindowLayout.h"
#include "slip/SlipSession.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

namespace documents {

VoucherWindow::VoucherWindow(DocumentKind kind, PreviewContext& context, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags), kind_(kind), context_(context),
      check_(kind, context.session.slip(), context.session.prompter()) {
    setObjectName(kindInfo(kind).previewName);
    setWindowTitle(previewTitle(kind));

    view_ = new PageView(buildVoucherPage(kind, context_.session.slip(), context_.session.settings()), this);
    setFixedSize(view_->size());

    view_->onClick(QStringLiteral("Color_Mod"), this, &VoucherWindow::色変更);
    view_->onClick(QStringLiteral("Command1"), this, &VoucherWindow::印刷);
    view_->onClick(QStringLiteral("Command2"), this, &VoucherWindow::reject);
    if (QPushButton* save = view_->addButtonLeftOf(QStringLiteral("Color_Mod"), QStringLiteral("PDF保存"),
                                                   QStringLiteral("PDF保存(&S)"), 1575))
        connect(save, &QPushButton::clicked, this, [this] { PDF保存(); });

    // Centred on the screen rather than on the window that opened it.
    platform::centreOnScreen(*this, parent ? parent->screen() : nullptr);
}

template <typename Step> auto VoucherWindow::ownDialog(Step step) {
    inOwnDialog_ = true;
    const auto result = step();
    inOwnDialog_ = false;
    // Desktops differ in whether a closed dialog hands the activation back.
    if (lostToOwnDialog_ && isVisible() && !isActiveWindow())
        activateWindow();
    return result;
}

bool VoucherWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate) {
        lostToOwnDialog_ = inOwnDialog_;
        // No window of this program took the activation over: the user went to another
        // program, and coming back from there is no new look at the slip.
        lostToOtherProgram_ = QApplication::activeWindow() == nullptr;
    } else if (event->type() == QEvent::WindowActivate) {
        if (lostToOwnDialog_)
            lostToOwnDialog_ = false;
        else if (lostToOtherProgram_)
            lostToOtherProgram_ = false;
        else if (!checkQueued_) {
            // After the activation is done, so the page shows before the question and
            // closing the window does not happen inside its own showing.
            checkQueued_ = true;
            QMetaObject::invokeMethod(this, &VoucherWindow::checkExtraLines, Qt::QueuedConnection);
        }
    }
    return QDialog::event(event);
}

void VoucherWindow::checkExtraLines() {
    checkQueued_ = false;
    if (!isVisible())
        return;
    if (!amountsTold_) {
        amountsTold_ = true;
        ownDialog([this] {
            tellAmountsWiderThanGrid(view_->page(), context_.session.prompter());
            return true;
        });
    }
    if (!ownDialog([this] { return check_.run(); }))
        reject();
}

void VoucherWindow::色変更() {
    ColourWindow::openFor(kind_, context_.session, this);
    // Back from the colour window the check runs again, as on any activation.
    if (isVisible() && !isActiveWindow())
        activateWindow();
}

void VoucherWindow::印刷() {
    const bool printed = ownDialog([this] {
        if (!mayIssue(context_.issues, kind_, context_.session, view_->page()))
            return false;
        return printAfterDialog(context_.printers, kind_, context_.session.slip(),
                                [this](QPagedPaintDevice& printer) { view_->printWithoutControls(printer); });
    });
    if (printed)
        tellPrinted(context_.issues, kind_, context_.session, view_->page());
}

void VoucherWindow::PDF保存() {
    if (const std::optional<QString> saved = ownDialog([this]() -> std::optional<QString> {
            if (!mayIssue(context_.issues, kind_, context_.session, view_->page()))
                return std::nullopt;
            return savePdf(kind_, context_.session, context_.fileDialogs, context_.issues, view_->page());
        }))
        view_->announce(QStringLiteral("PDF を保存しました: %1").arg(*saved));
}

} // namespace documents
