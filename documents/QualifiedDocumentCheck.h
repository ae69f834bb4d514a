#pragma once

#include "documents/DocumentKind.h"

#include <QString>
#include <QStringList>

namespace platform {
class Prompter;
}
namespace slip {
class Slip;
struct DocumentRules;
struct IssuerInfo;
} // namespace slip

namespace documents {

// What a document must carry to stand as a qualified invoice, checked under today's
// rules before the invoice, delivery note, free-form document or receipt is shown or
// written: a real date, a recipient (not asked of a receipt), the issuer's company and,
// once a registration number is stored, that it is the stored issuer's (whose number it
// is), and today's standard rate. The user may go on all the same: the document is theirs.
class QualifiedDocumentCheck {
public:
    QualifiedDocumentCheck(DocumentKind kind, const slip::Slip& slip, const slip::DocumentRules& rules,
                           const slip::IssuerInfo& issuer);

    // Each point that fails, as one sentence; empty when nothing fails or nothing is asked.
    QStringList problems() const;
    // Asks whether to go on when a point fails. True to go on.
    bool run(platform::Prompter& prompter) const;

    // Whether the kind is checked at all: the documents that stand as qualified invoices
    // when issued. Those that carry the registration number, less the quotation, which
    // offers and bills nothing: its points are not asked.
    static bool applies(DocumentKind kind);

private:
    DocumentKind kind_;
    const slip::Slip& slip_;
    const slip::DocumentRules& rules_;
    const slip::IssuerInfo& issuer_;
};

// Whether the slip's 年, 月 and 日 name a day of the calendar. The year is Western (2026)
// or an era letter and its year (R8, H30; M, T, S, H, R), full-width digits allowed.
bool isRealDate(const QString& year, const QString& month, const QString& day);

} // namespace documents
