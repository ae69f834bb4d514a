#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QStringView>
#include <QWidget>

namespace testsupport {

// Types text into a widget one character at a time, as a keyboard or input
// method delivers it (QTest's key clicks know only ASCII).
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
        i += length;
    }
}

} // namespace testsupport
