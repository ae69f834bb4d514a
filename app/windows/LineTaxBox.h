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
    // The line and column a screen reader names the mark by ("税区分 3行目"); it adds the
    // state's name where a tick alone cannot say it.
    void setSpokenCaption(const QString& caption);
    bool threeStates() const { return threeStates_; }

    // Shows the line's state without telling anyone.
    void showTax(slip::LineTax tax);
    slip::LineTax tax() const;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateToolTip();
    void updateSpokenName();

    bool threeStates_ = false;
    QString spokenCaption_;
};

} // namespace app
