/*
 * Folds line breaks in the proviso into single spaces, or drops them at either end, moving the
 * cursor along, and then lets Cp932Validator judge the result.
 */
#include "documents/ProvisoValidator.h"

#include "slip/Slip.h"

#include <algorithm>

namespace documents {

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

} // namespace

ProvisoValidator::ProvisoValidator(QObject* parent)
    : platform::Cp932Validator(slip::maxLength(slip::SlipField::但し), parent) {}

void ProvisoValidator::keepOnOneLine(QString& text, int& cursor) {
    // Without a break the text and cursor stay exactly as typed.
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return;
    QString kept;
    kept.reserve(text.size());
    int keptCursor = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (i == cursor)
            keptCursor = int(kept.size());
        if (!isLineBreak(text.at(i))) {
            kept.append(text.at(i++));
            continue;
        }
        qsizetype end = i;
        // A run of breaks such as "\r\n" or blank lines counts as one break.
        while (end < text.size() && isLineBreak(text.at(end)))
            ++end;
        // "a\n\nb" becomes "a b", while "\na" and "a\n" become "a".
        if (!kept.isEmpty() && end < text.size())
            kept.append(QLatin1Char(' '));
        // A cursor inside the run or just after it lands after the space: "a\nb" with cursor 2
        // gives "a b" with cursor 2.
        if (cursor > i && cursor <= end)
            keptCursor = int(kept.size());
        i = end;
    }
    text = kept;
    // A cursor at the text's end never meets an index in the loop, so it goes to the end of the
    // kept text.
    cursor = keptCursor < 0 ? int(kept.size()) : keptCursor;
}

QValidator::State ProvisoValidator::validate(QString& input, int& pos) const {
    keepOnOneLine(input, pos);
    return platform::Cp932Validator::validate(input, pos);
}

} // namespace documents
