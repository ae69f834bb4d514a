#pragma once

#include <QDialog>
#include <array>

class QLineEdit;

namespace slip {
struct IssuerInfo;
} // namespace slip

namespace app {

class IssuerEditor;

// The dialog "発行者情報": shows the issuer block in effect, recalls and stores the
// registered block, and applies the edited block to the slip.
class IssuerDialog : public QDialog {
    Q_OBJECT
public:
    IssuerDialog(IssuerEditor& editor, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    slip::IssuerInfo edited() const;
    void fill(const slip::IssuerInfo& issuer);

    IssuerEditor& editor_;
    std::array<QLineEdit*, 4> texts_{}; // Text1 to Text4
    QLineEdit* number_ = nullptr;       // Text5, the registration number
};

} // namespace app
