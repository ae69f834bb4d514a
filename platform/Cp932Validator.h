#pragma once

#include <QValidator>

namespace platform {

// Keeps a text box to what a slip file can hold: characters of code page 932
// only, and at most maxBytes bytes of it (a full-width character counts two).
// Applies to typing and pasting; text the program sets is taken whole.
class Cp932Validator : public QValidator {
public:
    // maxBytes 0 means no limit.
    explicit Cp932Validator(int maxBytes, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    int maxBytes_;
};

} // namespace platform
