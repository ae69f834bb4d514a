#pragma once

#include <QString>
#include <utility>

namespace slip {
class Slip;
} // namespace slip

namespace app {

// What the remarks dialog does, without its widgets: it edits copies of the two
// remark lines, and only OK puts them into the slip.
class RemarksEditor {
public:
    explicit RemarksEditor(slip::Slip& slip) : slip_(slip) {}

    // The slip's two remark lines, as the dialog starts with them.
    std::pair<QString, QString> opening() const;
    // OK: the lines become the slip's, which counts as a change even when they are the same.
    void accept(const QString& line1, const QString& line2);

private:
    slip::Slip& slip_;
};

} // namespace app
