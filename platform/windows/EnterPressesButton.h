#pragma once

#include <QObject>

class QWidget;

namespace platform {

// Enter (or the keypad's Enter) on a focused push button presses it, as Space does,
// whether or not the button is a dialog's default. Enter in a text box is left to
// the window, so a dialog's default button keeps answering it there.
class EnterPressesButton : public QObject {
    Q_OBJECT
public:
    // Watches every push button of the window as it is now.
    static void installOn(QWidget* window);
    // Watches every push button of every window of the program, those made later too
    // (a preview's PDF保存, the ledger's buttons); once is enough.
    static void installOnApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterPressesButton(QObject* parent) : QObject(parent) {}
};

} // namespace platform
