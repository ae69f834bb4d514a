#pragma once

#include "ledger/LedgerStore.h"
#include "ledger/SalesSummary.h"
#include "platform/Result.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
// conditions stand, and what can be done with an entry or with what is shown. Every
// question to the ledger runs on the ledger's worker, which holds a store of its own; the
// answers come back on the asker's thread (done is not called once the asker is gone).
class LedgerBrowser {
public:
    // onServer: the ledger is a server's, which may be away.
    LedgerBrowser(LedgerWorker& worker, bool onServer, slip::SlipSession& session,
                  platform::FileDialogs& dialogs, platform::Shell& shell);

    // Opens the ledger to read, checking its chain; what that had to say is told here.
    // The failure is the message for the window while the ledger cannot be read.
    void open(QObject* asker, std::function<void(platform::Result<>)> done);

    // A date as 2026-03-05 or 2026/3/5, an amount in whole yen with or without commas;
    // blanks around either do not count.
    static ReadConditions readConditions(const TypedConditions& typed);
    // The line under the list: how many were found, their total and the hint.
    static QString summaryLine(const LedgerSummary& summary, const QString& hint);
    // The line under the list while the ledger cannot be read and the waiting entries show.
    static QString waitingLine(qint64 waiting);
    // What the user is asked before the entry is voided.
    static QString voidQuestion(const LedgerEntry& entry);

    void setFilter(const LedgerFilter& filter) { filter_ = filter; }
    const LedgerFilter& filter() const { return filter_; }
    void setOrder(const LedgerOrder& order) { order_ = order; }
    const LedgerOrder& order() const { return order_; }

    // What the conditions find: the count and total and 売上 (asked with the first page),
    // and at most limit entries from offset.
    struct Found {
        std::optional<LedgerSummary> summary;
        std::optional<SalesSummary> sales;
        std::vector<LedgerEntry> entries;
    };
    // Searches as the conditions stand now.
    void search(qint64 offset, qint64 limit, bool withSummary, QObject* asker,
                std::function<void(platform::Result<Found>)> done);

    // The entries that wait in this PC's queue for the ledger's server, oldest first, and
    // how many: what the window can show while the server is away.
    void waitingEntries(QObject* asker, std::function<void(platform::Result<std::vector<LedgerEntry>>)> done);
    void waitingCount(QObject* asker, std::function<void(platform::Result<qint64>)> done);
    // Sends them (said when it fails); done when it was tried.
    void sendWaiting(QObject* asker, std::function<void()> done);

    // The entry's PDF in the desktop's viewer, from a private copy: the copy's path once
    // handed to the viewer. What goes wrong is said, the viewer failing later included.
    void openPdf(const LedgerEntry& entry, QObject* asker,
                 std::function<void(platform::Result<QString>)> done);
    // The entry's slip in the main window as a new, unsaved slip, after the usual
    // question about a changed slip; done(true) when it was opened.
    void openSlip(const LedgerEntry& entry, QObject* asker, std::function<void(bool)> done);
    // Voids the entry with the reason; said when it cannot be.
    void voidEntry(const LedgerEntry& entry, const QString& reason, QObject* asker,
                   std::function<void(platform::Result<>)> done);
    // What is shown: the list as CSV through the save dialog, or the list and each
    // PDF into a folder the user chooses; done once it is written or given up.
    void exportCsv(QObject* asker, std::function<void()> done);
    void exportPdfs(QObject* asker, std::function<void()> done);

    // Where the private copies of opened PDFs go.
    static QString viewFolder();

private:
    void tell(const QString& text, bool error = true);
    QString cannotRead(const QString& reason) const;

    LedgerWorker& worker_;
    bool onServer_;
    slip::SlipSession& session_;
    platform::FileDialogs& dialogs_;
    platform::Shell& shell_;
    LedgerFilter filter_;
    LedgerOrder order_;
};

} // namespace ledger
