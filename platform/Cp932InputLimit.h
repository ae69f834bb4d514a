#pragma once

#include <QString>
#include <optional>

namespace platform {

// What a text box limited to a number of code page 932 bytes keeps of one change
// the user makes: the leading part of what was typed, pasted or committed by the
// input method that fits, in whole characters, as the platform's own text boxes
// do. A text that already holds more than the limit (written by the program) can
// only be made shorter.
class Cp932InputLimit {
public:
    // maxBytes 0 means no limit.
    explicit Cp932InputLimit(int maxBytes) : maxBytes_(maxBytes) {}

    struct Kept {
        QString text;
        int cursor = 0;
    };
    // The text to keep when the change turns before into after with the cursor
    // at the end of what was put in; nothing when the change is refused whole
    // (nothing of it fits, or it holds a character the code page cannot hold; that
    // character, the first of them, then goes to refused when it is given).
    std::optional<Kept> keep(const QString& before, const QString& after, int cursor,
                             QString* refused = nullptr) const;
    // Within the limit and all of it code page 932.
    bool fits(const QString& text) const;

private:
    int maxBytes_;
};

} // namespace platform
