#pragma once

#include "documents/DocumentKind.h"
#include "documents/ExtraLinesCheck.h"

#include <QDialog>

namespace documents {

class PageView;
struct PreviewContext;

// The deposit slip "入金伝票" or payment slip "出金伝票": the window is the page, with
// its own amounts over lines 1 to 5. When it opens it says which amounts run past the
// digit grid. When it opens, and each time it becomes active again from another
// window of this program, it asks about data in lines 6 to 10; No closes it.
// Coming back from another program asks nothing.
class VoucherWindow : public QDialog {
    Q_OBJECT
public:
    VoucherWindow(DocumentKind kind, PreviewContext& context, QWidget* parent = nullptr);

    DocumentKind kind() const { return kind_; }
    PageView* view() const { return view_; }

    void 印刷();
    // The window's page as a PDF through the save dialog.
    void PDF保存();
    void 色変更();

protected:
    bool event(QEvent* event) override;

private:
    void checkExtraLines();
    // The question and the printer dialog are the window's own steps: the activation
    // they take away and give back asks nothing.
    template <typename Step> auto ownDialog(Step step);

    DocumentKind kind_;
    PreviewContext& context_;
    ExtraLinesCheck check_;
    PageView* view_ = nullptr;
    bool checkQueued_ = false;
    bool inOwnDialog_ = false;
    bool lostToOwnDialog_ = false;
    bool lostToOtherProgram_ = false;
    bool amountsTold_ = false;
};

} // namespace documents
