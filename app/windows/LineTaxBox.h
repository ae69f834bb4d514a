#pragma once

#include <QCheckBox>

namespace slip {
enum class LineTax;
}

namespace app {

// The tax mark of one item line. Under today's rules it has three states, each clear
// without hovering: empty (the slip's rate), ※ (the reduced rate, the mark the
// documents print) and ticked (non-taxable); a click or the space key moves on to the
// next, and the tool tip names the state. Under the program's own rules it is the
// two-state non-taxable box, but a reduced line read from a file still shows its ※.
class LineTaxBox : public QCheckBox {
    Q_OBJECT
public:
    explicit LineTaxBox(QWidget* parent);

    void setThreeStates(bool on);
    bool threeStates() const { return threeStates_; }

    // Shows the line's state without telling anyone.
    void showTax(slip::LineTax tax);
    slip::LineTax tax() const;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateToolTip();

    bool threeStates_ = false;
};

} // namespace app
