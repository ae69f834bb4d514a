#pragma once

#include <QString>
#include <functional>

class QLineEdit;

namespace app {

// Keeps a text box of the slip to what a slip file can hold (code page 932 and
// the field's length, see platform::Cp932Validator) and, when a character is
// refused because the file cannot hold it, hands tell the sentence that says so:
// a refusal without a word looks like a broken keyboard.
void guardSlipText(QLineEdit* box, int maxBytes, std::function<void(const QString& message)> tell);

QString refusedCharacterMessage(const QString& character);

// For the dialogs, which have no status bar: the sentence shows beside the box.
void tellBesideBox(QLineEdit* box, const QString& message);

// How long a refusal stays in view.
inline constexpr int kRefusalShownMs = 5000;

} // namespace app
