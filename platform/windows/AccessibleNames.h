#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace platform {

// What a caption says to a screen reader: without its mnemonic marks and without the
// full-width spaces that spread it across its box ("小　　　　　　計" reads "小計").
QString spokenCaption(const QString& caption);

// The box is announced under this name.
void nameBox(QWidget* box, const QString& name);

// The caption stands beside the box and belongs to it alone: its mnemonic moves the
// focus there, and the box is announced under the caption's words.
void linkCaption(QLabel* caption, QWidget* box);

// A read-only box that shows a computed value: announced under its name, as read-only,
// and its text is its value.
void nameResultBox(QWidget* box, const QString& name);

} // namespace platform
