// The ledger on the tests' PostgreSQL server: the same entries, chain, searches and
// faults as the local ledger, appends from many connections at once, and the queue.
#include "ledger/PgLedgerStore.h"
#include "ledger/CustomerList.h"
#include "ledger/IssueRecorder.h"
#include "ledger/LedgerChain.h"
#include "ledger/LedgerQueue.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgerserver/HeldAppendLock.h"
#include "tests/ledgerserver/ServerTestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using ledger::LedgerStore;
using ledger::PgLedgerStore;
using ledger::SqliteLedgerStore;
using ledgertest::issue;
using servertest::TestDatabase;

namespace {

// Every store and queue built from the same temporary home shares this one queue file. That is how
// a later store sees what an earlier one queued.
QString queueIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("data/perido/ledger-queue.sqlite3"));
}

// Four issues that get ids 1 to 4 in this order. The third is a receipt and the fourth a
// quotation, and the fourth name holds % and _, so a search must not treat them as patterns. Tests
// index this vector with id − 1.
std::vector<ledger::IssueRecord> sampleIssues() {
    using documents::DocumentKind;
    return {
        issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500, "2026-03-02T01:00:00Z"),
        issue(QStringLiteral("山田工務店"), "2026-03-05", 120000, "2026-03-06T01:00:00Z"),
        issue(QStringLiteral("喫茶ミモザ 本店"), "2026-04-10", 33000, "2026-04-11T01:00:00Z",
              DocumentKind::Receipt),
        issue(QStringLiteral("100%_商会"), "2026-05-01", 800, "2026-05-02T01:00:00Z",
              DocumentKind::Quotation),
    };
}

// Keeps the ids in the order returned, so comparing two results also compares their order.
std::vector<qint64> idsOf(const platform::Result<std::vector<ledger::LedgerEntry>>& found) {
    std::vector<qint64> ids;
    for (const ledger::LedgerEntry& entry : (*found))
        ids.push_back(entry.id);
    return ids;
}

// The same records go to the server and to a local file. Both stores are then compared entry by
// entry, field by field and hash by hash.
TEST(PgLedgerStore, KeepsTheSameEntriesAndHashesAsTheLocalLedger) {
    TestDatabase database;
    QTemporaryDir home;
    ledgertest::LedgerFolder local;
    PgLedgerStore server(database.connection(), queueIn(home));
    SqliteLedgerStore file(local.path());
    const auto opened = server.open(LedgerStore::Access::Record);
    ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
    ASSERT_TRUE(file.open(LedgerStore::Access::Record).ok());
    for (const ledger::IssueRecord& record : sampleIssues()) {
        const platform::Result<ledger::Recorded> appended = server.append(record);
        ASSERT_TRUE(appended.ok()) << appended.reason().toStdString();
        // queued is false, so each issue reached the server directly and did not wait in the
        // queue.
        EXPECT_FALSE(appended->queued);
        ASSERT_TRUE(file.append(record).ok());
    }
    // A void at the same instant on both, so the two chains can be compared whole.
    ASSERT_TRUE(server.voidEntry(2, QStringLiteral("金額の誤り")).ok());
    ASSERT_TRUE(file.voidEntry(2, QStringLiteral("金額の誤り")).ok());

    const platform::Result<std::vector<ledger::LedgerEntry>> found = server.query({}, {});
    ASSERT_TRUE(found.ok()) << found.reason().toStdString();
    ASSERT_EQ((*found).size(), 4u);
    const ledger::LedgerEntry& mimosa = (*found)[0];
    EXPECT_EQ(mimosa.party, QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(mimosa.total, 5500);
    EXPECT_EQ(mimosa.rates, sampleIssues()[0].rates);
    EXPECT_EQ(mimosa.issuedAt, QDateTime::fromString("2026-03-02T01:00:00Z", Qt::ISODate));
    EXPECT_TRUE((*found)[1].voided());
    EXPECT_EQ((*found)[1].voidReason, QStringLiteral("金額の誤り"));
    const std::optional<ledger::StoredDocument> stored = ledgertest::valueOf(server.document(3));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pdf, sampleIssues()[2].pdf);
    EXPECT_EQ(stored->slipFile, sampleIssues()[2].slipFile);
    // Completion lists the most recent name first, here the fourth issue's.
    EXPECT_EQ(ledgertest::valueOf(server.counterparties(10)).front().name, QStringLiteral("100%_商会"));

    // The issues are stored and hashed alike on both, field for field (the void's instant
    // differs, so it is left out). Who recorded differs, the server's role and the login
    // here, and with it the hashes: the file's entries, given the server's recorder and
    // links, hash to the server's.
    const auto onServer = ledger::LedgerChain(server).chainedRows(1, 4);
    const auto inFile = ledger::LedgerChain(file).chainedRows(1, 4);
    ASSERT_TRUE(onServer) << onServer.reason().toStdString();
    ASSERT_TRUE(inFile) << inFile.reason().toStdString();
    ASSERT_EQ(onServer->size(), 4u);
    ASSERT_EQ(inFile->size(), 4u);
    for (size_t i = 0; i < inFile->size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<ledger::HashField>& there = (*onServer)[i].fields;
        std::vector<ledger::HashField> here = (*inFile)[i].fields;
        EXPECT_EQ(there[ledger::cRecordedBy], QByteArray("perido"));
        EXPECT_EQ(here[ledger::cRecordedBy], ledgertest::loginFromId().toUtf8());
        here[ledger::cRecordedBy] = there[ledger::cRecordedBy];
        // The previous hash must be copied over too. Each row's hash covers its recorder, so once
        // the recorder differs, every later row links to a different hash.
        here[ledger::cPrevHash] = there[ledger::cPrevHash];
        // With the recorder and link replaced, the file's hash is computed again from its own
        // fields. It must then equal the server's, so both stores hash the same fields the same
        // way.
        here[ledger::cHash] = ledger::entryHash(ledger::hashedFields(here));
        EXPECT_EQ(there, here);
        EXPECT_EQ((*onServer)[i].files->pdf, (*inFile)[i].files->pdf);
    }
    const platform::Result<ledger::ChainReport> verified = server.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    // 5 chain entries: the four issues plus the void.
    EXPECT_EQ(verified->entries, 5);
}

// Slips printed into one file: the file is kept once, as it was sent, each entry giving
// it back whole with its own page; the copy to the server keeps it so; a changed file is
// found in every entry that holds it.
TEST(PgLedgerStore, ACombinedFileIsKeptOnceAndGivenBackWholeWithEachDocumentsPage) {
    TestDatabase database;
    QTemporaryDir home;
    ledgertest::LedgerFolder local;
    SqliteLedgerStore file(local.path());
    ASSERT_TRUE(file.open(LedgerStore::Access::Record).ok());
    // One PDF for three slips. Each record points at its own page of it: entry n starts at page n
    // and spans one page.
    const QByteArray combined = "%PDF-1.4 three pages, as written %%EOF";
    for (int page = 1; page <= 3; ++page) {
        ledger::IssueRecord record = sampleIssues()[size_t(page - 1)];
        record.pdf = combined;
        record.firstPage = page;
        record.pageCount = 1;
        ASSERT_TRUE(file.append(record).ok());
    }
    // Entry 4 keeps a PDF of its own. Its pageCount is expected to be 0, unlike the three sharing
    // entries.
    ASSERT_TRUE(file.append(sampleIssues()[3]).ok()); // a document of its own beside them

    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
    // The local file is copied to the empty server, and all 4 entries must arrive.
    const platform::Result<ledger::Copied> copied = server.copyFrom(file);
    ASSERT_TRUE(copied.ok()) << copied.reason().toStdString();
    EXPECT_EQ(copied->copied, 4);
    // The same checks run on the local file and on the server, so the copy kept the shared file
    // and each entry's page alike.
    for (LedgerStore* store : std::initializer_list<LedgerStore*>{&file, &server}) {
        SCOPED_TRACE(store->location().toStdString());
        EXPECT_TRUE(ledgertest::holds(store->verify()));
        for (int id = 1; id <= 3; ++id) {
            const std::optional<ledger::StoredDocument> stored = ledgertest::valueOf(store->document(id));
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->pdf, combined);
            EXPECT_EQ(stored->firstPage, id);
            EXPECT_EQ(stored->pageCount, 1);
            EXPECT_EQ(stored->slipFile, sampleIssues()[size_t(id - 1)].slipFile);
        }
        const std::optional<ledger::StoredDocument> own = ledgertest::valueOf(store->document(4));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->pdf, sampleIssues()[3].pdf);
        EXPECT_EQ(own->pageCount, 0);
    }
    // The SQLite file is read directly to show how the file is kept. shared_files holds one row,
    // and the document rows of entries 1 to 3 hold no PDF bytes of their own.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(local.path().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT count(*) FROM shared_files),"
                                 " (SELECT sum(length(pdf)) FROM documents WHERE entry <= 3)",
                                 -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1); // once, not once a document
    EXPECT_EQ(sqlite3_column_int(count, 1), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);

    // As an administrator who switches the server's own guard off can.
    database.sql(
        "SET session_replication_role = replica; UPDATE ledger_shared_files SET pdf = 'changed'::bytea");
    local.tamper("UPDATE shared_files SET pdf = x'00'");
    for (LedgerStore* store : std::initializer_list<LedgerStore*>{&file, &server}) {
        SCOPED_TRACE(store->location().toStdString());
        // The changed file is named by verify at entry 1, the first entry that holds it.
        EXPECT_EQ(ledgertest::brokenAt(store->verify()), 1);
    }
}

// Every filter is run with every sort column, in both directions, on both stores. The ids must
// match in number and in order.
TEST(PgLedgerStore, SearchesFindTheSameRowsAsTheLocalLedgerInTheSameOrder) {
    TestDatabase database;
    QTemporaryDir home;
    ledgertest::LedgerFolder local;
    PgLedgerStore server(database.connection(), queueIn(home));
    SqliteLedgerStore file(local.path());
    ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(file.open(LedgerStore::Access::Record).ok());
    for (const ledger::IssueRecord& record : sampleIssues()) {
        ASSERT_TRUE(server.append(record).ok());
        ASSERT_TRUE(file.append(record).ok());
    }
    // An entry with no slip date and no total, only a date text. It checks that sorting and
    // summing treat missing values alike on both stores.
    ledger::IssueRecord undated = issue(QStringLiteral("無日付"), "2026-01-01", 0);
    undated.slipDate.reset();
    undated.slipDateText = QStringLiteral("令和八年");
    undated.total.reset();
    ASSERT_TRUE(server.append(undated).ok());
    ASSERT_TRUE(file.append(undated).ok());
    // Names that must reach the server as they are: quotes, a backslash, commas and
    // braces, letters of both cases, a space at the end.
    for (const QString& name :
         {QStringLiteral("他社\"引用\"\\支店"), QStringLiteral("{A,B} 商事"), QStringLiteral("Cafe Mimosa"),
          QStringLiteral("cafe mimosa "), QStringLiteral("ＮＵＬＬ")}) {
        // These become entries 6 to 10, in list order. The named checks at the end rely on those
        // ids.
        const ledger::IssueRecord odd = issue(name, "2026-02-01", 2200);
        ASSERT_TRUE(server.append(odd).ok());
        ASSERT_TRUE(file.append(odd).ok());
    }
    // Entry 11 repeats entry 1's name with an honorific, and it is the newest issue.
    ledger::IssueRecord again = issue(QStringLiteral("喫茶ミモザ"), "2026-02-02", 1100);
    again.honorific = QStringLiteral("様");
    ASSERT_TRUE(server.append(again).ok());
    ASSERT_TRUE(file.append(again).ok());
    // Voiding entry 1 lets the Voided column and the void display take part in the comparison.
    ASSERT_TRUE(server.voidEntry(1, QStringLiteral("重複")).ok());
    ASSERT_TRUE(file.voidEntry(1, QStringLiteral("重複")).ok());

    using ledger::LedgerColumn;
    ledger::LedgerFilter party;
    party.party = QStringLiteral("ミモザ");
    ledger::LedgerFilter wildcard;
    // Matches only entries whose name holds the two characters "%_" as they are. Read as a pattern
    // it would match every name.
    wildcard.party = QStringLiteral("%_");
    ledger::LedgerFilter range;
    // A slip date range combined with a minimum total.
    range.slipFrom = QDate(2026, 3, 2);
    range.slipTo = QDate(2026, 4, 30);
    range.minTotal = 1000;
    ledger::LedgerFilter issued;
    // Issued on or after a given day, and receipts only.
    issued.issuedFrom = QDate(2026, 3, 6);
    issued.kind = documents::DocumentKind::Receipt;
    std::vector<ledger::LedgerFilter> filters = {{}, party, wildcard, range, issued};
    // Fragments of the odd names: quote, backslash, comma and brace, a case check and a trailing
    // space. 該当なし is a name nobody has, so it should find nothing.
    for (const QString& part : {QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral(","),
                                QStringLiteral("{A"), QStringLiteral("Cafe"), QStringLiteral("mimosa "),
                                QStringLiteral("NULL"), QStringLiteral("該当なし")}) {
        ledger::LedgerFilter byName;
        byName.party = part;
        filters.push_back(byName);
    }
    // The range combined with a party fragment checks that both filters apply together.
    ledger::LedgerFilter partyAndRange = range;
    partyAndRange.party = QStringLiteral("喫茶");
    filters.push_back(partyAndRange);
    for (const ledger::LedgerFilter& filter : filters) {
        for (LedgerColumn column :
             {LedgerColumn::IssuedAt, LedgerColumn::SlipDate, LedgerColumn::Kind, LedgerColumn::SlipNumber,
              LedgerColumn::Party, LedgerColumn::Total, LedgerColumn::Voided}) {
            for (bool ascending : {true, false}) {
                const ledger::LedgerOrder order{column, ascending};
                EXPECT_EQ(idsOf(server.query(filter, order)), idsOf(file.query(filter, order)))
                    << "column " << int(column) << " ascending " << ascending;
                // A list shows of each entry what a whole one holds.
                EXPECT_EQ(
                    ledgertest::listedFields(server.query(filter, order, 0, -1, ledger::EntryDetail::Listed)),
                    ledgertest::listedFields(server.query(filter, order)))
                    << "column " << int(column) << " ascending " << ascending;
            }
        }
        // Summaries must agree in count and total, including the entry with no total.
        const auto onServer = server.summarise(filter);
        const auto inFile = file.summarise(filter);
        ASSERT_TRUE(onServer && inFile);
        EXPECT_EQ(onServer->count, inFile->count);
        EXPECT_EQ(onServer->total, inFile->total);
    }
    // Skipping 1 and taking 2 in the default order gives ids 2 and 3.
    EXPECT_EQ(idsOf(server.query({}, {}, 1, 2)), (std::vector<qint64>{2, 3}));
    // The completion offers the same names, most recent first, with the same honorifics.
    const auto offered = [](LedgerStore& store) {
        QStringList names;
        for (const ledger::Counterparty& party : ledgertest::valueOf(store.counterparties(100)))
            names << party.name + QLatin1Char('/') + party.honorific;
        return names;
    };
    EXPECT_EQ(offered(server), offered(file));
    // 11 issues but 10 names: entry 11 repeats entry 1's name and is offered once, with the
    // honorific of its latest use.
    EXPECT_EQ(offered(server).size(), 10);
    EXPECT_EQ(offered(server).front(), QStringLiteral("喫茶ミモザ/様"));

    // The names are found as they are, not as patterns nor in another case; full-width
    // letters are their half-width selves (ＮＵＬＬ is NULL typed the other way).
    const auto named = [&](const QString& part) {
        ledger::LedgerFilter filter;
        filter.party = part;
        return idsOf(server.query(filter, {}));
    };
    // The backslash is found only in entry 6. Read as an escape, it would find something else or
    // nothing.
    EXPECT_EQ(named(QStringLiteral("\\")), (std::vector<qint64>{6}));
    EXPECT_EQ(named(QStringLiteral(",B}")), (std::vector<qint64>{7}));
    // Matching is case-sensitive, so Cafe finds entry 8 and not the lowercase entry 9.
    EXPECT_EQ(named(QStringLiteral("Cafe")), (std::vector<qint64>{8}));
    // ＮＵＬＬ is compared as half-width NULL, so entry 10 is found; the lowercase null finds nothing.
    EXPECT_EQ(named(QStringLiteral("NULL")), (std::vector<qint64>{10}));
    EXPECT_EQ(named(QStringLiteral("null")), (std::vector<qint64>{}));
}

// Each case changes one thing behind the store's back. verify must name the broken id, and the
// quicker open check must name it only where it can see it.
TEST(PgLedgerStore, AChangedOrMissingEntryOrFileIsNamedByVerifyAndTheOpenCheck) {
    struct Case {
        const char* what;
        QByteArray sql;
        qint64 bad;
        bool seenOnOpen; // the open check reads the links and the newest entry, not the files
    };
    // The total of entry 2 is seen only by verify. Entry 4 is the newest, so the open check sees
    // it. A changed link at 3 is seen on open, but a changed PDF byte at 3 is not. When entry 2 is
    // removed, both name 2.
    const std::vector<Case> cases = {
        {"an amount", "UPDATE ledger_entries SET total = 1 WHERE id = 2", 2, false},
        {"the newest amount", "UPDATE ledger_entries SET total = 1 WHERE id = 4", 4, true},
        {"a link", "UPDATE ledger_entries SET prev_hash = '\\x00' WHERE id = 3", 3, true},
        {"a PDF byte", "UPDATE ledger_documents SET pdf = overlay(pdf placing 'X' from 3) WHERE entry = 3", 3,
         false},
        {"an entry removed",
         "DELETE FROM ledger_documents WHERE entry = 2; DELETE FROM ledger_entries WHERE id = 2", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh database and queue for each case, so one case's change cannot mask another's.
        TestDatabase database;
        QTemporaryDir home;
        {
            PgLedgerStore server(database.connection(), queueIn(home));
            ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
            for (const ledger::IssueRecord& record : sampleIssues())
                ASSERT_TRUE(server.append(record).ok());
        }
        // As an administrator who switches the server's own guard off can.
        database.sql("SET session_replication_role = replica;" + c.sql);
        PgLedgerStore server(database.connection(), queueIn(home));
        // Opening to read succeeds even on a broken chain; the chain result is what carries the
        // finding.
        const platform::Result<ledger::Opened> opened = server.open(LedgerStore::Access::Read);
        ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
        ASSERT_TRUE(opened->chain) << opened->chain.reason().toStdString();
        // A chain result with no value means the open check found nothing; a value is the id it
        // found broken.
        EXPECT_EQ(opened->chain->has_value(), c.seenOnOpen);
        if (c.seenOnOpen)
            EXPECT_EQ(*opened->chain, c.bad);
        const platform::Result<ledger::ChainReport> verified = server.verify();
        EXPECT_FALSE(ledgertest::holds(verified));
        EXPECT_EQ(ledgertest::brokenAt(verified), c.bad);
    }
}

// The chain has three outcomes. A sound chain and a broken one both read; a failure to read is a
// third outcome, with its own reason and notice.
TEST(PgLedgerStore, AChainThatCannotBeReadIsNeitherSoundNorBrokenButUnchecked) {
    TestDatabase database;
    QTemporaryDir home;
    {
        PgLedgerStore server(database.connection(), queueIn(home));
        ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
        ASSERT_TRUE(server.append(sampleIssues()[0]).ok());
    }
    // Renaming a column leaves the table in place but the chain unreadable by the store.
    database.sql("ALTER TABLE ledger_entries RENAME COLUMN prev_hash TO previous");
    PgLedgerStore server(database.connection(), queueIn(home));
    const platform::Result<ledger::Opened> opened = server.open(LedgerStore::Access::Read);
    ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
    // The open itself succeeds; only the chain check fails. Its reason starts with the store's
    // location.
    ASSERT_FALSE(opened->chain);
    EXPECT_TRUE(opened->chain.reason().startsWith(server.location())) << opened->chain.reason().toStdString();
    EXPECT_TRUE(ledger::chainNotice(opened->chain)
                    .startsWith(QStringLiteral("発行履歴のつながりを確かめられませんでした。")));
}

// Four threads, each with its own store and connection, append 40 issues each at the same time.
TEST(PgLedgerStore, ManyConnectionsAppendingAtOnceKeepOneChain) {
    TestDatabase database;
    QTemporaryDir home;
    constexpr int kWriters = 4;
    constexpr int kEach = 40;
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            PgLedgerStore server(database.connection(), queueIn(home));
            // Any failed open, failed append or queued append counts as a failure. With the server
            // up, every issue must reach it directly.
            if (!server.open(LedgerStore::Access::Record).ok())
                ++failures;
            for (int i = 0; i < kEach; ++i) {
                const platform::Result<ledger::Recorded> appended =
                    server.append(issue(QStringLiteral("書き手%1").arg(w), "2026-03-01", 1000 + i));
                if (!appended.ok() || appended->queued)
                    ++failures;
            }
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(failures, 0);
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Read).ok());
    const platform::Result<ledger::ChainReport> verified = server.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    // All 160 entries must form one chain that verify accepts.
    EXPECT_EQ(verified->entries, kWriters * kEach);
}

TEST(PgLedgerStore, IssuesWaitInTheQueueWhileTheServerIsAwayAndGoInOrderWhenItAnswers) {
    TestDatabase database;
    QTemporaryDir home;
    QTemporaryDir nowhere;
    // The host is an empty folder, so no server is found, yet a store can still be opened for
    // recording.
    const QString away = QStringLiteral("host=") + nowhere.path() + QStringLiteral(" port=55432 dbname=x");
    {
        PgLedgerStore server(away, queueIn(home));
        ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
        for (const ledger::IssueRecord& record : sampleIssues()) {
            const platform::Result<ledger::Recorded> appended = server.append(record);
            EXPECT_TRUE(appended.ok());
            // Each issue succeeds by being queued; nothing reached a server.
            EXPECT_TRUE(appended->queued);
        }
        EXPECT_EQ(ledgertest::valueOf(server.waiting()), 4);
        // Sending and opening to read both need the server, so both fail while recording still
        // works.
        EXPECT_FALSE(server.sendWaiting().ok());
        EXPECT_FALSE(server.open(LedgerStore::Access::Read).ok());
    }
    // A new store on the real server shares the same queue file, so it sees the 4 issues that are
    // waiting.
    PgLedgerStore server(database.connection(), queueIn(home));
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 4);
    // Opening for recording sends what waits, before anything new.
    ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 0);
    ASSERT_TRUE(server.append(issue(QStringLiteral("後から"), "2026-06-01", 1)).ok());
    const platform::Result<std::vector<ledger::LedgerEntry>> found = server.query({}, {});
    ASSERT_EQ((*found).size(), 5u);
    // The queued issues arrive in queue order and keep their own issue instants, not the instant
    // of sending.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*found)[i].party, sampleIssues()[i].party);
        EXPECT_EQ((*found)[i].issuedAt, sampleIssues()[i].issuedAt);
    }
    EXPECT_TRUE(ledgertest::holds(server.verify()));
}

// A port that takes connections and never says a word, as a server that hangs.
class SilentServer {
public:
    // Binds the loopback address with port 0, so the system picks a free port, which getsockname
    // then reads back. listen lets connections complete while nothing is ever sent. If any step
    // fails, port_ stays 0, which the test refuses.
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(socket_, 8) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

TEST(PgLedgerStore, AServerThatDoesNotAnswerIsWaitedForOnceNotAtEveryOpening) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    // connect_timeout=2 bounds libpq's wait for the silent server to about two seconds.
    const QString hanging =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=x sslmode=disable connect_timeout=2")
            .arg(silent.port());
    QTemporaryDir home;
    QElapsedTimer timer;
    timer.start();
    {
        PgLedgerStore first(hanging, queueIn(home));
        EXPECT_FALSE(first.open(LedgerStore::Access::Read).ok());
    }
    // The first store waits out the timeout, so at least 1.5 s pass.
    EXPECT_GE(timer.elapsed(), 1500);
    // The next window or completion, with a store of its own, is told at once.
    timer.restart();
    // A fresh store on the same connection and queue is refused quickly, with a message saying the
    // server does not answer.
    PgLedgerStore again(hanging, queueIn(home));
    const platform::Result<ledger::Opened> opened = again.open(LedgerStore::Access::Read);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.reason().contains(QStringLiteral("応答がありません")))
        << opened.reason().toStdString();
    PgLedgerStore recording(hanging, queueIn(home));
    // A recording store on the hanging server still opens and queues the issue. The read, the open
    // and the queued append together must take less than a second.
    ASSERT_TRUE(recording.open(LedgerStore::Access::Record).ok());
    const platform::Result<ledger::Recorded> appended = recording.append(sampleIssues()[0]);
    EXPECT_TRUE(appended.ok() && appended->queued);
    EXPECT_LT(timer.elapsed(), 1000);
}

// The same issue is sent twice, directly and then through the queue. The server must keep it once.
TEST(PgLedgerStore, AQueuedIssueThatAlreadyReachedTheServerIsNotAddedTwice) {
    TestDatabase database;
    QTemporaryDir home;
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
    const ledger::IssueRecord record = sampleIssues()[0];
    ASSERT_TRUE(server.append(record).ok());
    // As if the program had stopped after the server took it and before the queue let go.
    ledger::LedgerQueue queue(queueIn(home));
    // The same record is put in the queue by hand after it was already appended.
    const platform::Result<> added = queue.add(record);
    ASSERT_TRUE(added.ok()) << added.reason().toStdString();
    const platform::Result<qint64> sent = server.sendWaiting();
    EXPECT_TRUE(sent.ok()) << sent.reason().toStdString();
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 0);
    // sendWaiting succeeds and empties the queue, yet the server still holds one entry.
    EXPECT_EQ(ledgertest::valueOf(server.query({}, {})).size(), 1u);
}

// A database with no ledger tables: reading finds nothing and verify passes over nothing.
TEST(PgLedgerStore, AServerLedgerNotMadeYetReadsEmptyAndIsNotCreatedByReading) {
    TestDatabase database;
    QTemporaryDir home;
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Read).ok());
    EXPECT_TRUE(server.query({}, {}).ok());
    EXPECT_TRUE(ledgertest::holds(server.verify()));
    // Only a store opened for recording creates the ledger, and its first entry gets id 1.
    PgLedgerStore recorder(database.connection(), queueIn(home));
    ASSERT_TRUE(recorder.open(LedgerStore::Access::Record).ok());
    EXPECT_EQ(recorder.append(sampleIssues()[0])->id, 1);
}

// A server ledger of this version made before the customers were kept gets their table
// from the next program that opens it, its entries as they were.
TEST(PgLedgerStore, AServerLedgerMadeBeforeTheCustomersGetsTheirTable) {
    TestDatabase database;
    QTemporaryDir home;
    {
        PgLedgerStore made(database.connection(), queueIn(home));
        ASSERT_TRUE(made.open(LedgerStore::Access::Record).ok());
        ASSERT_TRUE(made.append(sampleIssues()[0]).ok());
    }
    // Dropping the table makes this ledger look like one made before customers were kept.
    database.sql("DROP TABLE ledger_customers");
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Read).ok());
    // The customer list works through the store's rows. Adding one succeeds only if the table
    // exists again after the read open.
    ledger::CustomerList customers(server.rows(), QStringLiteral("perido"));
    const platform::Result<qint64> added =
        customers.add({QStringLiteral("喫茶ミモザ"), QStringLiteral("御中")});
    ASSERT_TRUE(added.ok()) << added.reason().toStdString();
    EXPECT_EQ(ledgertest::valueOf(customers.list()).size(), 1u);
    // The chain still verifies, so bringing the table back did not change the entries.
    EXPECT_TRUE(ledgertest::holds(server.verify()));
}

TEST(PgLedgerStore, AHeldLockMakesRecordingGiveUpInTimeAndQueueAndTheQueueGoesOnAfterwards) {
    TestDatabase database;
    QTemporaryDir home;
    {
        PgLedgerStore made(database.connection(), queueIn(home));
        ASSERT_TRUE(made.open(LedgerStore::Access::Record).ok());
        ASSERT_TRUE(made.append(sampleIssues()[0]).ok());
    }
    // The append lock is now held by another connection until release().
    servertest::HeldAppendLock held(database.connection());
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
    QElapsedTimer timer;
    timer.start();
    // The append gives up after a bounded wait. It is queued and marked busy, and the reason says
    // recording could not finish in time.
    const platform::Result<ledger::Recorded> appended = server.append(sampleIssues()[1]);
    EXPECT_TRUE(appended.ok() && appended->queued && appended->busy) << appended.reason().toStdString();
    EXPECT_TRUE(appended->queuedReason.contains(QStringLiteral("時間内に記録を終えられませんでした")))
        << appended->queuedReason.toStdString();
    // The next of a batch goes to the queue at once, without waiting once more.
    const platform::Result<ledger::Recorded> next = server.append(sampleIssues()[2]);
    EXPECT_TRUE(next.ok() && next->queued && next->busy);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 2);
    // A void cannot wait in the queue: it is refused in time, with the reason.
    PgLedgerStore voiding(database.connection(), queueIn(home));
    ASSERT_TRUE(voiding.open(LedgerStore::Access::Read).ok());
    timer.restart();
    const platform::Result<ledger::Recorded> voided = voiding.voidEntry(1, QStringLiteral("誤り"));
    EXPECT_FALSE(voided.ok());
    EXPECT_TRUE(voided.reason().contains(QStringLiteral("時間内に記録を終えられませんでした")))
        << voided.reason().toStdString();
    EXPECT_LT(timer.elapsed(), 15000);
    // After the lock is released, a store opened for recording sends the 2 queued issues. That
    // gives 3 entries in one chain that verifies.
    held.release();
    PgLedgerStore later(database.connection(), queueIn(home));
    ASSERT_TRUE(later.open(LedgerStore::Access::Record).ok());
    EXPECT_EQ(ledgertest::valueOf(later.waiting()), 0);
    EXPECT_EQ(ledgertest::valueOf(later.query({}, {})).size(), 3u);
    EXPECT_TRUE(ledgertest::holds(later.verify()));
}

// Sending the queue sets aside a record the server refuses, and one it cannot read. Each gets a
// notice, and the records after them are still sent in order.
TEST(PgLedgerStore, AnEntryTheServerRefusesOrThisVersionCannotReadIsSetAsideAndTheRestGoOn) {
    TestDatabase database;
    QTemporaryDir home;
    {
        // Opening for recording creates the tables, so the constraint below has a table to attach
        // to.
        PgLedgerStore made(database.connection(), queueIn(home));
        ASSERT_TRUE(made.open(LedgerStore::Access::Record).ok());
    }
    // A rule of the office's server that this one entry breaks.
    database.sql("ALTER TABLE ledger_entries ADD CONSTRAINT no_refused CHECK (party <> '拒否される')");
    ledger::LedgerQueue queue(queueIn(home));
    const platform::Result<> added = queue.add(sampleIssues()[0]);
    ASSERT_TRUE(added.ok()) << added.reason().toStdString();
    ASSERT_TRUE(queue.add(issue(QStringLiteral("拒否される"), "2026-03-03", 10)).ok());
    ASSERT_TRUE(queue.add(sampleIssues()[1]).ok());
    ASSERT_EQ(ledgertest::valueOf(queue.count()), 3);
    {
        // An entry written by a later version, in a format this one does not know.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(queueIn(home).toUtf8().constData(), &db), SQLITE_OK);
        // A raw row in the queue's waiting table, fourth in line, in a format this version cannot
        // read.
        ASSERT_EQ(
            sqlite3_exec(db, "INSERT INTO waiting(record) VALUES(x'00000063')", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(queue.add(sampleIssues()[2]).ok());
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Read).ok());
    const platform::Result<qint64> sent = server.sendWaiting();
    EXPECT_TRUE(sent.ok()) << sent.reason().toStdString();
    // 3 sent: the first, third and last queued records. The refused and the unreadable ones are
    // set aside.
    EXPECT_EQ((*sent), 3);
    const QStringList setAside = server.takeNotices();
    ASSERT_EQ(setAside.size(), 2);
    // The first notice names queue record 2, the refused one. The second says the format cannot be
    // read.
    EXPECT_TRUE(setAside[0].startsWith(QStringLiteral("送信待ちの記録 2 をサーバーが受け付けないため")))
        << setAside[0].toStdString();
    EXPECT_TRUE(setAside[1].contains(QStringLiteral("この版のペリドでは読めない形式です")));
    // takeNotices hands each notice over once; a second call finds none.
    EXPECT_TRUE(server.takeNotices().isEmpty());
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 0);
    // The two set-aside records leave the waiting count at 0 but are counted apart.
    EXPECT_EQ(ledgertest::valueOf(queue.setAsideCount()), 2);
    const platform::Result<std::vector<ledger::LedgerEntry>> found = server.query({}, {});
    ASSERT_EQ((*found).size(), 3u);
    EXPECT_EQ((*found)[0].party, sampleIssues()[0].party);
    EXPECT_EQ((*found)[1].party, sampleIssues()[1].party);
    EXPECT_EQ((*found)[2].party, sampleIssues()[2].party);
}

// A rule that silently drops inserts into the entries table. The store must see that the insert
// did not happen, and must not report it as recorded.
TEST(PgLedgerStore, AnEntryTheServerDropsAsItGoesInIsNotReportedAsRecorded) {
    TestDatabase database;
    QTemporaryDir home;
    PgLedgerStore server(database.connection(), queueIn(home));
    ASSERT_TRUE(server.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(server.append(sampleIssues()[0]).ok());
    database.sql("CREATE RULE drop_entries AS ON INSERT TO ledger_entries DO INSTEAD NOTHING");
    // An issue's files then find no entry to belong to; a void has no files.
    const platform::Result<ledger::Recorded> appended = server.append(sampleIssues()[1]);
    EXPECT_FALSE(appended.ok()); // and not queued either: nothing waits below
    const platform::Result<ledger::Recorded> voided = server.voidEntry(1, QStringLiteral("誤り"));
    EXPECT_FALSE(voided.ok());
    // The void would have been entry 2. With no files to fail on, it must still notice the missing
    // row and say so.
    EXPECT_TRUE(voided.reason().contains(QStringLiteral("発行記録 2 を記録できませんでした")))
        << voided.reason().toStdString();
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 0);
}

// A NUL in any text is refused at once by both stores, with the same message, before anything is
// recorded or queued.
TEST(PgLedgerStore, ATextHoldingANulIsRefusedBeforeRecordingInBothStores) {
    TestDatabase database;
    QTemporaryDir home;
    ledgertest::LedgerFolder local;
    PgLedgerStore server(database.connection(), queueIn(home));
    SqliteLedgerStore file(local.path());
    ledger::IssueRecord record = sampleIssues()[0];
    record.party = QStringLiteral("喫茶") + QChar(0) + QStringLiteral("ミモザ");
    for (LedgerStore* store : std::initializer_list<LedgerStore*>{&server, &file}) {
        SCOPED_TRACE(store->location().toStdString());
        ASSERT_TRUE(store->open(LedgerStore::Access::Record).ok());
        const platform::Result<ledger::Recorded> appended = store->append(record);
        EXPECT_FALSE(appended.ok()); // refused at once, not queued for a server that never takes it
        EXPECT_EQ(appended.reason(),
                  QStringLiteral("発行先に記録できない文字（NUL）が含まれているため、記録できません"));
        // A void reason with a NUL is refused too.
        EXPECT_FALSE(store->voidEntry(1, QStringLiteral("誤") + QChar(0)).ok());
        // The refusals leave the store usable: a clean issue still appends and the chain verifies.
        ASSERT_TRUE(store->append(sampleIssues()[1]).ok());
        EXPECT_TRUE(ledgertest::holds(store->verify()));
    }
    // Nothing was queued for the server, since it could never take a NUL.
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 0);
}

TEST(PgLedgerStore, AServerThatAnswersButRefusesTheRoleIsToldAsSuchAndTheIssueStillWaits) {
    TestDatabase database;
    QTemporaryDir home;
    // The same server with a role it does not know, so the server answers but refuses the login.
    PgLedgerStore server(QString(database.connection())
                             .replace(QStringLiteral("user=perido"), QStringLiteral("user=no_such_role")),
                         queueIn(home));
    ledger::IssueRecorder recorder(server);
    // The issue still counts as recorded, because it waits in the queue.
    const ledger::RecordOutcome outcome = recorder.record(sampleIssues()[0]);
    EXPECT_TRUE(outcome.id.ok()) << outcome.id.reason().toStdString();
    // The notice says the server refused and the issue waits, then gives the reason, which names
    // the role.
    EXPECT_TRUE(outcome.notice.startsWith(ledger::refusedQueuedNotice() + QStringLiteral("\n理由: ")))
        << outcome.notice.toStdString();
    EXPECT_TRUE(outcome.notice.contains(QStringLiteral("no_such_role"))) << outcome.notice.toStdString();
    EXPECT_EQ(ledgertest::valueOf(server.waiting()), 1);
}

// Sending does not keep the queue locked while an entry is out. Another queue on the same file can
// add in the meantime, and that addition is sent in the same pass.
TEST(LedgerQueue, NoLockIsHeldWhileAnEntryIsSent) {
    QTemporaryDir home;
    ledger::LedgerQueue queue(queueIn(home));
    const platform::Result<> first = queue.add(sampleIssues()[0]);
    ASSERT_TRUE(first.ok()) << first.reason().toStdString();
    // Another program queues an issue while this one sends over a slow network.
    ledger::LedgerQueue other(queueIn(home));
    QElapsedTimer timer;
    bool added = false;
    const platform::Result<qint64> sent =
        queue.sendAll([&](const ledger::IssueRecord&) -> ledger::LedgerQueue::Sending {
            if (!added) {
                timer.start();
                const platform::Result<> queued = other.add(sampleIssues()[1]);
                added = queued.ok();
                EXPECT_TRUE(added) << queued.reason().toStdString();
                // Adding from the other queue during the send must finish within 2 s; a held lock
                // would stall it.
                EXPECT_LT(timer.elapsed(), 2000);
            }
            return std::optional<QString>(); // went
        });
    EXPECT_TRUE(sent.ok()) << sent.reason().toStdString();
    // 2 sent: the record that was queued first, and the one added while it was being sent.
    EXPECT_EQ(ledgertest::valueOf(sent), 2);
    EXPECT_EQ(ledgertest::valueOf(queue.count()), 0);
}

} // namespace
