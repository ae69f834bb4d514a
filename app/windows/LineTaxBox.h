#pragma once

#include <QCheckBox>

namespace slip {
enum class LineTax;
}

namespace app {

// The tax mark of one item line. Under today's rules it has three states, each clear
// without hovering: empty (the slip's rate), ※ (the reduced rate, the mark the
// documents print) and ticked (outside the tax, 対象外); a click or the space key moves
// on to the next, and the tool tip names the state. Under the program's own rules it is
// the two-state 対象外 box, but a reduced line read from a file still shows its ※.
// A screen reader reads the state from the box's name and its states (checked for
// 対象外, mixed for reduced, never both), each change sent as it happens.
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

    // What the window says when the user has changed line n's mark to this state.
    QString changeSentence(int line) const;

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateToolTip();
    void updateSpokenName();
    void tellStates();

    bool threeStates_ = false;
    QString spokenCaption_;
};

} // namespace app
