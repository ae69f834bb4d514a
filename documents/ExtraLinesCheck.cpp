/*
 * Asks whether to go on when the deposit or payment slip holds data past its fifth line, and asks
 * nothing if run is re-entered while the question is showing.
 */
#include "documents/ExtraLinesCheck.h"

#include "documents/VoucherPage.h"
#include "platform/Prompter.h"

namespace documents {

ExtraLinesCheck::ExtraLinesCheck(DocumentKind kind, const slip::Slip& slip, platform::Prompter& prompter)
    : kind_(kind), slip_(slip), prompter_(prompter) {}

bool ExtraLinesCheck::run() {
    if (asking_ || !hasDataBeyondFifthLine(slip_))
        return true;
    // Set before asking, because the question deactivates and reactivates the window, which calls
    // run again; that nested call returns true at once.
    asking_ = true;
    const platform::MessageAnswer answer = prompter_.ask(
        kind_ == DocumentKind::DepositSlip
            ? QStringLiteral(
                  "6行目以降にデータが入っています。入金伝票は上5行のみが印刷及び合計計算の対象です。"
                  "印刷を続行しますか？")
            : QStringLiteral(
                  "6行目以降にデータが入っています。出金伝票は上5行のみが印刷及び合計計算の対象です。"
                  "印刷を続行しますか？"),
        platform::MessageIcon::Warning, platform::MessageButtons::YesNo);
    asking_ = false;
    return answer == platform::MessageAnswer::Yes;
}

} // namespace documents
