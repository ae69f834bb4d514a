#pragma once

#include <QStatusBar>
#include <array>

class QLabel;

namespace app {

// The main window's status bar: lock-key states, the date and the time, kept up to
// date by the bar itself. The program writes only short-lived notes into the space
// to their left (showMessage), such as a character a field refused.
class KeyStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit KeyStatusBar(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void refresh();

    enum Panel { Caps, Num, Ins, Scroll, Kana, Date, Time, PanelCount };
    std::array<QLabel*, PanelCount> panels_{};
    bool insert_ = true;
};

} // namespace app
