/*
 * Builds seven fixed-width sunken panels as permanent widgets and a hidden AnnouncingLabel as the
 * one normal widget left of them. A 500 ms timer and an application-wide key filter both call
 * refresh. refresh enables each lock panel whose indicator is on and rewrites the date and the
 * time. The Insert state is kept by the bar itself, starting on and flipping on each Insert press
 * it sees.
 */
#include "app/windows/KeyStatusBar.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>

#include "platform/windows/AnnouncingLabel.h"
#include "platform/windows/KeyIndicators.h"

#include <QTimer>

namespace app {

KeyStatusBar::KeyStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    // Rows follow the Panel enum, Caps to Time, since panels_ is indexed by it; the date and time
    // panels start without text until refresh.
    const struct {
        const char16_t* text;
        const char16_t* tip;
        int width;
    } panels[PanelCount] = {
        {u"CAPS", u"CAPSキーの状態を表示します", 48},  {u"NUM", u"NumLockキーの状態を表示します", 48},
        {u"INS", u"Insertキーの状態を表示します", 48}, {u"SCRL", u"Scroll Lockキーの状態を表示します", 48},
        {u"ｶﾅ", u"かなキーの状態を表示します", 48},    {u"", u"現在のローカル日付を表示します", 96},
        {u"", u"現在のローカル時刻を表示します", 96},
    };
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new QLabel(QString::fromUtf16(panels[i].text), this);
        label->setToolTip(QString::fromUtf16(panels[i].tip));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(panels[i].width);
        addPermanentWidget(label);
        panels_[static_cast<size_t>(i)] = label;
    }
    note_ = new platform::AnnouncingLabel(this);
    note_->setObjectName(QStringLiteral("お知らせ"));
    note_->hide();
    addWidget(note_, 1);
    noteTimer_ = new QTimer(this);
    noteTimer_->setSingleShot(true);
    connect(noteTimer_, &QTimer::timeout, this, [this] { announce(QString(), 0); });
    // Filters every object of the application, so an Insert press in any window or dialog flips
    // insert_.
    qApp->installEventFilter(this);
    refresh();
    // Half a second keeps the minute close and catches lock keys changed outside the program.
    startTimer(500);
}

void KeyStatusBar::announce(const QString& note, int shownMs) {
    // Caps to Kana inclusive are the five key panels; the date and the time stay.
    for (int i = Caps; i <= Kana; ++i)
        panels_[static_cast<size_t>(i)]->setVisible(note.isEmpty());
    note_->announce(note);
    // For example announce(note, 3000) starts the timer, whose timeout calls announce with an
    // empty note, showing the key panels again.
    if (note.isEmpty())
        noteTimer_->stop();
    else
        noteTimer_->start(shownMs);
}

// Permanent panels stand right of every normal widget: the note is the one normal one.
void KeyStatusBar::addPanelBeforeKeys(QWidget* panel) {
    insertPermanentWidget(1, panel);
}

QString KeyStatusBar::note() const {
    // isVisibleTo counts a note as showing even while the bar's window is hidden.
    return note_->isVisibleTo(this) ? note_->text() : QString();
}

bool KeyStatusBar::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is skipped so that holding Insert flips the state once.
        if (key->key() == Qt::Key_Insert && !key->isAutoRepeat())
            insert_ = !insert_;
        // Lock keys change the indicators right away.
        if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock ||
            key->key() == Qt::Key_ScrollLock)
            refresh();
    }
    // Never consumes an event; keys reach their widgets as before.
    return false;
}

void KeyStatusBar::timerEvent(QTimerEvent*) {
    refresh();
}

void KeyStatusBar::refresh() {
    using platform::KeyIndicator;
    panels_[Caps]->setEnabled(platform::keyIndicatorOn(KeyIndicator::CapsLock));
    panels_[Num]->setEnabled(platform::keyIndicatorOn(KeyIndicator::NumLock));
    panels_[Ins]->setEnabled(insert_);
    panels_[Scroll]->setEnabled(platform::keyIndicatorOn(KeyIndicator::ScrollLock));
    panels_[Kana]->setEnabled(platform::keyIndicatorOn(KeyIndicator::Kana));
    const QDateTime now = QDateTime::currentDateTime();
    panels_[Date]->setText(now.toString(QStringLiteral("yyyy/MM/dd")));
    // H has no leading zero, for example 9:05.
    panels_[Time]->setText(now.toString(QStringLiteral("H:mm")));
}

} // namespace app
