#pragma once

#include <QStatusBar>
#include <array>

class QLabel;
class QTimer;

namespace platform {
class AnnouncingLabel;
}

namespace app {

// The main window's status bar: lock-key states, the date and the time, kept up to
// date by the bar itself. The program writes only short-lived notes to their left
// (announce), such as the result of a calculation, which a screen reader speaks.
class KeyStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit KeyStatusBar(QWidget* parent = nullptr);

    // The note for shownMs, spoken once by a screen reader; the lock-key panels make
    // room for it meanwhile, so that it is read whole beside the other panels.
    void announce(const QString& note, int shownMs);
    // The note showing now, empty when none.
    QString note() const;
    // A panel of the window's own, first right of the note.
    void addPanelBeforeKeys(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void refresh();

    enum Panel { Caps, Num, Ins, Scroll, Kana, Date, Time, PanelCount };
    std::array<QLabel*, PanelCount> panels_{};
    bool insert_ = true;
    platform::AnnouncingLabel* note_ = nullptr;
    QTimer* noteTimer_ = nullptr;
};

} // namespace app
