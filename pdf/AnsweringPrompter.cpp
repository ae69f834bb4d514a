/*
 * Answers a slip's message boxes when no user is present. A notice (Ok only) is acknowledged, and
 * a question gets Yes or No according to the flag. The first notice or unanswered question is
 * kept, on one line.
 */
#include "pdf/AnsweringPrompter.h"

#include <QRegularExpression>

namespace pdf {

using platform::MessageAnswer;
using platform::MessageButtons;

namespace {

// A message box text on one line.
QString oneLine(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

} // namespace

MessageAnswer AnsweringPrompter::ask(const QString& text, platform::MessageIcon, MessageButtons buttons,
                                     const QString&) {
    if (buttons == MessageButtons::Ok) {
        if (reason_.isEmpty())
            reason_ = oneLine(text);
        return MessageAnswer::Ok;
    }
    if (answerYes_)
        return MessageAnswer::Yes;
    // Only the first reason is kept. A question answered Yes records nothing.
    if (reason_.isEmpty())
        reason_ = QStringLiteral("確認が必要です「") + oneLine(text) +
                  QStringLiteral("」（--yes を付けると「はい」と答えて続けます）");
    return MessageAnswer::No;
}

} // namespace pdf
