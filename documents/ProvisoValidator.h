#pragma once

#include "platform/Cp932Validator.h"

namespace documents {

// The receipt's proviso box 但し内容 keeps what a slip file can hold, as every typed
// field does, and stays on one line: the proviso is one line of the file.
class ProvisoValidator : public platform::Cp932Validator {
public:
    // Its parent must be the proviso box (see Cp932Validator).
    explicit ProvisoValidator(QObject* parent);
    State validate(QString& input, int& pos) const override;

    // A line break between two stretches of text becomes one space; at the start or
    // end of the text it goes. cursor moves with the text it stood after.
    static void keepOnOneLine(QString& text, int& cursor);
};

} // namespace documents
