#include "platform/Cp932Validator.h"

#include <QVariant>

namespace platform {

Cp932Validator::Cp932Validator(int maxBytes, QObject* parent) : QValidator(parent), limit_(maxBytes) {
    if (parent)
        last_ = parent->property("text").toString();
}

// A text box resets its modified mark when the program sets the text, before it
// validates; an undo leaves steps to redo. Either brings back a text that was
// there before, so it is taken whole.
bool Cp932Validator::isUserChange() const {
    const QObject* box = parent();
    if (!box || !box->property("modified").isValid())
        return true;
    return box->property("modified").toBool() && !box->property("redoAvailable").toBool();
}

QValidator::State Cp932Validator::validate(QString& input, int& pos) const {
    if (input != last_ && isUserChange()) {
        QString refused;
        const std::optional<Cp932InputLimit::Kept> kept = limit_.keep(last_, input, pos, &refused);
        // Refused whole: the text box goes back to the text before the change.
        if (!kept) {
            if (!refused.isEmpty() && refusalListener_)
                refusalListener_(refused);
            return Invalid;
        }
        input = kept->text;
        pos = kept->cursor;
    }
    last_ = input;
    // Never Invalid for a text that stays: an invalid text box would let the
    // next change through unchecked.
    return limit_.fits(input) ? Acceptable : Intermediate;
}

} // namespace platform
