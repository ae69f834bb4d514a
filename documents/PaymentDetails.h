#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"
#include "slip/BankAccount.h"
#include "slip/TaxRules.h"

#include <QDate>

namespace slip {
class Slip;
}

namespace documents {

// When and where an invoice is to be paid, under today's rules: お支払期限 (the slip's
// due date) and お振込先 (the stored accounts), each only when there is one, in one item
// "お支払期限・振込先". It goes in the room the invoice leaves left of the issuer block,
// under 「下記のとおり、ご請求申し上げます。」 and above the framed total; no item of the
// layout moves. Each account starts a line of its own and goes on to the next where the
// room is narrow; the text is made smaller, down to a readable size, to stand whole.
void addPaymentDetails(DocumentPage& page, Layout layout, const slip::Slip& slip,
                       const slip::DocumentRules& rules, const slip::BankAccounts& accounts);

// "お支払期限　2026年12月31日".
QString dueDateText(const QDate& due);

} // namespace documents
