#pragma once

#include "ledger/LedgerStore.h"
#include "ledger/SalesSummary.h"
#include "platform/Result.h"

#include <QString>
#include <functional>

namespace platform {
class FileDialogs;
class Shell;
} // namespace platform
namespace slip {
class SlipSession;
}

class QObject;

namespace ledger {

class LedgerWorker;

// The conditions as the 発行履歴 window's boxes hold them, as typed.
struct TypedConditions {
    QString slipFrom;
    QString slipTo;
    QString issuedFrom;
    QString issuedTo;
    QString minTotal;
    QString maxTotal;
    QString party;
    std::optional<documents::DocumentKind> kind;
};

// What the typed conditions make. A box that cannot be read stays out of the filter
// until it can, so the list follows the other boxes meanwhile; the hint says which.
struct ReadConditions {
    LedgerFilter filter;
    QString hint; // empty when every box could be read
};

// The behaviour of the 発行履歴 window without its widgets: the search as the
// conditions stand, and what can be done with an entry or with what is shown. The
// search runs on the ledger's worker, which holds a store of its own; the rest on the
// store given, on the window's thread.
class LedgerBrowser {
public:
    LedgerBrowser(LedgerStore& store, LedgerWorker& worker, slip::SlipSession& session,
                  platform::FileDialogs& dialogs, platform::Shell& shell);

    // Opens the ledger to read; a ledger that cannot be read is said once.
    bool open();

    // A date as 2026-03-05 or 2026/3/5, an amount in whole yen with or without commas;
    // blanks around either do not count.
    static ReadConditions readConditions(const TypedConditions& typed);
    // The line under the list: how many were found, their total and the hint.
    static QString summaryLine(const LedgerSummary& summary, const QString& hint);
    // What the user is asked before the entry is voided.
    static QString voidQuestion(const LedgerEntry& entry);

    void setFilter(const LedgerFilter& filter) { filter_ = filter; }
    const LedgerFilter& filter() const { return filter_; }
    void setOrder(const LedgerOrder& order) { order_ = order; }
    const LedgerOrder& order() const { return order_; }

    // What the conditions find: the count and total (asked with the first page), and at
    // most limit entries from offset.
    struct Found {
        std::optional<LedgerSummary> summary;
        std::vector<LedgerEntry> entries;
    };
    // Searches as the conditions stand now, on the ledger's worker; done is called on the
    // asker's thread when the search comes back, unless the asker is gone.
    void search(qint64 offset, qint64 limit, bool withSummary, QObject* asker,
                std::function<void(platform::Result<Found>)> done);
    // Every kind's count and total, and 売上 per rate, of what the conditions find.
    platform::Result<SalesSummary> sales();

    // The entry's PDF in the desktop's viewer, from a private copy: the copy's path once
    // handed to the viewer, which may still fail on its own where nobody sees it, so the
    // window shows where the copy is. What went wrong before is said here.
    platform::Result<QString> openPdf(const LedgerEntry& entry);
    // The entry's slip in the main window as a new, unsaved slip, after the usual
    // question about a changed slip. True when it was opened.
    bool openSlip(const LedgerEntry& entry);
    // Voids the entry with the reason; said when it cannot be.
    bool voidEntry(const LedgerEntry& entry, const QString& reason);
    // What is shown: the list as CSV through the save dialog, or the list and each
    // PDF into a folder the user chooses.
    void exportCsv();
    void exportPdfs();

    // Entries that wait for the ledger's server, and sending them (said when it fails).
    platform::Result<qint64> waiting();
    void sendWaiting();

    // Where the private copies of opened PDFs go.
    static QString viewFolder();

private:
    void tell(const QString& text, bool error = true);
    platform::Result<std::vector<LedgerEntry>> allShown();

    LedgerStore& store_;
    LedgerWorker& worker_;
    slip::SlipSession& session_;
    platform::FileDialogs& dialogs_;
    platform::Shell& shell_;
    LedgerFilter filter_;
    LedgerOrder order_;
};

} // namespace ledger
