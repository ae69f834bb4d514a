#pragma once

#include "platform/Cp932InputLimit.h"

#include <QValidator>
#include <functional>

namespace platform {

// Keeps a text box to what a slip file can hold: characters of code page 932
// only, and at most maxBytes bytes of it (a full-width character counts two).
// Of a paste or an input method's word that does not fit, the leading part that
// does is kept. Text the program sets is taken whole; typing can then only
// shorten it while it is over the limit.
//
// Its parent must be the text box (a QLineEdit): the box's modified mark tells
// the user's changes from the program's writes.
class Cp932Validator : public QValidator {
public:
    // maxBytes 0 means no limit.
    explicit Cp932Validator(int maxBytes, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

    // Told the character when a change is refused because the code page cannot
    // hold it, so that the user learns why nothing happened.
    void setRefusalListener(std::function<void(const QString& character)> listener) {
        refusalListener_ = std::move(listener);
    }

private:
    bool isUserChange() const;

    Cp932InputLimit limit_;
    // The text box's text as last validated, the "before" of the next change.
    mutable QString last_;
    std::function<void(const QString&)> refusalListener_;
};

} // namespace platform
