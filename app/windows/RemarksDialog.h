#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace app {

class RemarksEditor;

// The dialog "備考": edits copies of the slip's two remark lines; OK puts them back.
class RemarksDialog : public QDialog {
    Q_OBJECT
public:
    RemarksDialog(RemarksEditor& editor, QWidget* parent = nullptr);

private:
    void ok();

    RemarksEditor& editor_;
    QLineEdit* line1_;
    QLineEdit* line2_;
};

} // namespace app
