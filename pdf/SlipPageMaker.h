#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"
#include "files/SlipFile.h"
#include "ledger/LedgerEntry.h"
#include "platform/Result.h"
#include "slip/TaxRules.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class SettingsStore;
}

namespace pdf {

// One slip data file to the print layout of one document, as printing makes it:
// the file is read as Open reads it, the calculation runs as the pre-check runs
// it, and the page comes from the same builders.
class SlipPageMaker {
public:
    // The receipt is built over the background given; null for the built-in grey.
    SlipPageMaker(documents::DocumentKind kind, bool answerYes, platform::SettingsStore& settings,
                  QImage receiptBackground = QImage());

    struct Result {
        std::optional<documents::DocumentPage> page;
        QString error; // why there is no page, on one line
        // What the ledger keeps of the page once it is issued; its PDF comes with the file.
        ledger::IssueRecord record;
        // The number taken for a slip without one, printed on the page; the file as it was
        // read, to be given the number once the document is out.
        QString takenNumber;
        files::SlipFileContent read;
        // Said on standard error though the page was made: the due date could not be looked up.
        QString warning;
    };
    // Takes the next 伝票番号 for a slip of that date; empty when the kind has none.
    using NumberTaker = std::function<platform::Result<QString>(const QDate& slipDate)>;
    // A slip without 伝票番号 takes one from takeNumber, once every check has passed and
    // just before its page is made; none: the number stays empty.
    // The due date of an invoice to a kept customer (CustomerList) dated slipDate; none
    // when the counterparty is no customer.
    using CustomerDueDate =
        std::function<platform::Result<std::optional<QDate>>(const QString& party, const QDate& slipDate)>;
    // An invoice under today's rules without a due date takes the customer's from dueDateOf.
    Result make(const QString& slipPath, const NumberTaker& takeNumber = {},
                const CustomerDueDate& dueDateOf = {}) const;

    // The rules to compute and build under in place of the stored choice.
    void overrideRules(std::optional<slip::TaxRules> rules) { rules_ = rules; }

private:
    documents::DocumentKind kind_;
    bool answerYes_;
    platform::SettingsStore& settings_;
    QImage receiptBackground_;
    std::optional<slip::TaxRules> rules_;
};

// The receipt background the settings name, loaded once for a whole run. Where it
// cannot be used, the built-in grey stands in and the warning says why; the stored
// setting is left as it is.
struct StoredBackground {
    QImage picture;
    QString warning;
};
StoredBackground loadStoredBackground(const platform::SettingsStore& settings);

} // namespace pdf
