#pragma once

#include "documents/ReceiptBackground.h"

#include <QDialog>

namespace documents {

class PageView;
struct PreviewContext;

// The receipt "領収書": the window is the page. Its lower band holds the proviso box,
// the tax-line choice and the background buttons, which stay on screen when it prints.
class ReceiptWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReceiptWindow(PreviewContext& context, QWidget* parent = nullptr);

    PageView* view() const { return view_; }

    void 反映();
    void 背景変更();
    void 背景をデフォルトに戻す();
    void 印刷();
    // The window's page as a PDF through the save dialog.
    void PDF保存();

private:
    void setTaxLinePrinted(bool printed);

    PreviewContext& context_;
    ReceiptBackground background_;
    PageView* view_ = nullptr;
};

} // namespace documents
