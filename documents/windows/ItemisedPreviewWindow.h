#pragma once

#include "documents/DocumentKind.h"

#include <QDialog>

namespace documents {

class PageView;
struct PreviewContext;

// The preview of an invoice, delivery note, quotation or free-form document: the
// kind's screen layout built from the slip when the window opens, never refreshed.
// Print builds the separate print layout anew each time.
class ItemisedPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ItemisedPreviewWindow(DocumentKind kind, PreviewContext& context, QWidget* parent = nullptr);

    DocumentKind kind() const { return kind_; }
    PageView* view() const { return view_; }

    void 印刷();
    void 色変更();
    // The print layout as a PDF through the save dialog.
    void PDF保存();

private:
    DocumentKind kind_;
    PreviewContext& context_;
    PageView* view_ = nullptr;
};

} // namespace documents
