#pragma once

#include <QLabel>

namespace platform {

// A label whose every new text a screen reader speaks, wherever the focus is. It is a
// notification to the accessibility bus: showing one is what the desktop's screen
// reader announces, while a changed name of a label out of focus goes unheard.
class AnnouncingLabel : public QLabel {
    Q_OBJECT
public:
    explicit AnnouncingLabel(QWidget* parent = nullptr);

    // Shows the text and has it spoken once; an empty text hides the label.
    void announce(const QString& text);
    // Shows the text without a word, as a label's text changes while the user is elsewhere.
    void showQuietly(const QString& text);
};

} // namespace platform
