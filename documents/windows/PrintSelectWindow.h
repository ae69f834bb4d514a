#pragma once

#include <QDialog>

namespace documents {

class PreviewOpener;

// The document choice "PrintSelect": one button a document, each opening that
// document's preview over this window, which stays open until closed.
class PrintSelectWindow : public QDialog {
    Q_OBJECT
public:
    PrintSelectWindow(PreviewOpener& opener, QWidget* parent = nullptr);
};

} // namespace documents
