// The SQLite ledger on real files: recording, the chain, voids, damage and permissions.
#include "ledger/EntryHash.h"
#include "ledger/LedgerChain.h"
#include "tests/ledger/LedgerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using ledger::LedgerStore;
using ledger::SqliteLedgerStore;
using ledgertest::issue;
using ledgertest::LedgerFolder;

namespace {

// Returns only the permission bits of the path, so they compare directly with 0700 or 0600. A
// failed stat is reported and leaves the zero-initialised mode.
mode_t modeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

// Reads the journal mode through a separate raw SQLite connection, so the value is what the file
// itself carries rather than the store's own connection state.
QString journalMode(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    sqlite3_step(statement);
    const QString mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return mode;
}

TEST(SqliteLedgerStore, RecordsIntoAPrivateFolderAndFileInWalMode) {
    LedgerFolder folder;
    SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    const platform::Result<ledger::Recorded> first =
        store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500));
    const platform::Result<ledger::Recorded> second =
        store.append(issue(QStringLiteral("山田工務店"), "2026-03-02", 12000));
    ASSERT_TRUE(first.ok()) << first.reason().toStdString();
    // Ids start at 1 and grow by one with each append.
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(second->id, 2);

    // The folder is open to its owner only, and the ledger file is readable and writable by its
    // owner only.
    EXPECT_EQ(modeOf(folder.folder()), 0700u);
    EXPECT_EQ(modeOf(folder.path()), 0600u);
    EXPECT_EQ(journalMode(folder.path()), QStringLiteral("wal"));

    const std::optional<ledger::LedgerEntry> entry = ledgertest::valueOf(store.entry(1));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->party, QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(entry->total, 5500);
    EXPECT_EQ(entry->rates, issue(QString(), "2026-03-01", 5500).rates);
    // The entry keeps the SHA-256 of the stored PDF bytes. The support issue's PDF embeds its
    // total.
    EXPECT_EQ(entry->pdfSha256, ledger::sha256("%PDF-1.4 5500 %%EOF"));
    const std::optional<ledger::StoredDocument> stored = ledgertest::valueOf(store.document(2));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pdf, QByteArray("%PDF-1.4 12000 %%EOF"));
    // The stored slip file is a fixed first line followed by the party name in UTF-8.
    EXPECT_EQ(stored->slipFile, QByteArray("4.01.0816\r\n") + QStringLiteral("山田工務店").toUtf8());
    EXPECT_TRUE(ledgertest::holds(store.verify()));
}

// Opening for reading where no ledger exists succeeds with nothing in it, and leaves no folder
// behind.
TEST(SqliteLedgerStore, ALedgerNotMadeYetReadsEmptyAndIsNotCreatedByReading) {
    LedgerFolder folder;
    SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Read).ok());
    const platform::Result<std::vector<ledger::LedgerEntry>> found = store.query({}, {});
    EXPECT_TRUE(found.ok());
    EXPECT_TRUE((*found).empty());
    EXPECT_TRUE(ledgertest::holds(store.verify()));
    EXPECT_FALSE(QFileInfo::exists(folder.folder()));
}

TEST(SqliteLedgerStore, AVoidIsANewEntryAndTheVoidedOneStaysListed) {
    LedgerFolder folder;
    SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
    ASSERT_TRUE(store.append(issue(QStringLiteral("山田工務店"), "2026-03-02", 12000)).ok());

    // A void is appended as a new entry, so it takes the next id, 3.
    const platform::Result<ledger::Recorded> voided = store.voidEntry(1, QStringLiteral("宛名の誤り"));
    ASSERT_TRUE(voided.ok()) << voided.reason().toStdString();
    EXPECT_EQ(voided->id, 3);

    const platform::Result<std::vector<ledger::LedgerEntry>> all = store.query({}, {});
    ASSERT_EQ((*all).size(), 2u); // the void shows on the entry it cancels
    EXPECT_TRUE((*all)[0].voided());
    EXPECT_EQ((*all)[0].voidedBy, 3);
    EXPECT_EQ((*all)[0].voidReason, QStringLiteral("宛名の誤り"));
    EXPECT_FALSE((*all)[1].voided());
    // The total leaves out what was voided; the count does not.
    EXPECT_EQ(store.summarise({})->count, 2);
    EXPECT_EQ(store.summarise({})->total, 12000);
    EXPECT_TRUE(ledgertest::holds(store.verify()));

    // Voiding an entry that is already voided names the void that cancelled it. The void entry 3
    // is reported as absent, just like the unknown id 9.
    const struct {
        qint64 id;
        const char16_t* error;
    } refused[] = {
        {1, u"発行記録 1 は既に取り消されています（取消記録 3）"},
        {3, u"発行記録 3 はありません"}, // a void cannot be voided
        {9, u"発行記録 9 はありません"},
    };
    for (const auto& c : refused) {
        const platform::Result<ledger::Recorded> again = store.voidEntry(c.id, QStringLiteral("重複"));
        EXPECT_FALSE(again.ok());
        EXPECT_EQ(again.reason(), QString::fromUtf16(c.error));
    }
    // The refused voids added nothing: the chain still has three entries.
    EXPECT_EQ(store.verify()->entries, 3);
}

// Who recorded an entry is kept with it and is part of its hash, so it cannot be changed
// unseen.
TEST(SqliteLedgerStore, AnIssueAndItsVoidRecordTheLoginNameUnderTheirHash) {
    LedgerFolder folder;
    SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
    ASSERT_TRUE(store.voidEntry(1, QStringLiteral("宛名の誤り")).ok());

    const QString login = ledgertest::loginFromId();
    ASSERT_FALSE(login.isEmpty());
    const platform::Result<std::vector<ledger::LedgerEntry>> all = store.query({}, {});
    ASSERT_TRUE(all.ok()) << all.reason().toStdString();
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].recordedBy, login);
    EXPECT_EQ((*all)[0].voidRecordedBy, login);
    // One chained row starting at id 2, which is the void. Its hashed fields include who recorded
    // it.
    const auto voidRow = ledger::LedgerChain(store).chainedRows(2, 1);
    ASSERT_TRUE(voidRow);
    EXPECT_EQ(voidRow->front().fields[ledger::cRecordedBy], login.toUtf8());
    EXPECT_TRUE(ledgertest::holds(store.verify()));

    // Changing only `recorded_by` on the void, without touching its hash, makes `verify()` name
    // entry 2.
    folder.tamper("UPDATE entries SET recorded_by = 'someone' WHERE id = 2");
    EXPECT_EQ(ledgertest::brokenAt(store.verify()), 2);
}

TEST(SqliteLedgerStore, ALedgerMadeBeforeTheRecorderWasKeptOpensVerifiesAndRecordsTheLoginFromThenOn) {
    LedgerFolder folder;
    // Writes a ledger in the form without a recorder field: two issues, then a row that voids
    // entry 1. The third row shows up as the void of the first entry rather than as an entry of
    // its own.
    const std::vector<ledger::ChainedRow> old = ledgertest::rowsWithoutRecorder({
        {issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)},
        {issue(QStringLiteral("山田工務店"), "2026-03-02", 12000)},
        {std::nullopt, 1},
    });
    ledgertest::writeOldLedger(folder, old);

    SqliteLedgerStore store(folder.path());
    const platform::Result<ledger::Opened> opened = store.open(LedgerStore::Access::Record);
    ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
    // `chain` is a result holding an optional id. Success means the open check ran, and an empty
    // optional means it found no break.
    ASSERT_TRUE(opened->chain) << opened->chain.reason().toStdString();
    EXPECT_FALSE(opened->chain->has_value()) << "broken at " << **opened->chain;
    platform::Result<ledger::ChainReport> verified = store.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    EXPECT_EQ(verified->entries, 3);

    ASSERT_TRUE(store.append(issue(QStringLiteral("株式会社ミモザ商事"), "2026-03-03", 33000)).ok());
    const platform::Result<std::vector<ledger::LedgerEntry>> all = store.query({}, {});
    ASSERT_TRUE(all.ok()) << all.reason().toStdString();
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0].recordedBy, QString()); // not known for what came before
    EXPECT_EQ((*all)[0].voidRecordedBy, QString());
    EXPECT_EQ((*all)[2].recordedBy, ledgertest::loginFromId());
    verified = store.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    EXPECT_EQ(verified->entries, 4);
    // The entries before keep the hashes they were made with; the new one links to them.
    const auto rows = ledger::LedgerChain(store).chainedRows(1, 4);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    // Reopening and appending leaves each old row's hashed fields exactly as they were written.
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ((*rows)[i].fields, old[i].fields) << "entry " << i + 1;
    // The new fourth entry links to the hash of the old third row, so the chain continues across
    // the change of form.
    EXPECT_EQ((*rows)[3].fields[ledger::cPrevHash], old[2].fields[ledger::cHash]);
}

TEST(SqliteLedgerStore, AChangedRowOrStoredFileIsNamedByVerifyAndTheOpenCheck) {
    const struct {
        const char* name;
        const char* sql;
        qint64 bad;
        bool seenOnOpen; // the open check reads the links and the newest entry, not the files
    } cases[] = {
        {"amount", "UPDATE entries SET total = 99 WHERE id = 2", 2, false},
        {"newest amount", "UPDATE entries SET total = 99 WHERE id = 3", 3, true},
        {"party", "UPDATE entries SET party = '別の会社' WHERE id = 1", 1, false},
        {"link", "UPDATE entries SET prev_hash = X'00' WHERE id = 2", 2, true},
        {"pdf byte",
         "UPDATE documents SET pdf = CAST(replace(CAST(pdf AS TEXT), '1', '7') AS BLOB) WHERE entry = 2", 2,
         false},
        {"slip file", "UPDATE documents SET slip = X'00' WHERE entry = 3", 3, false},
        {"missing entry", "DELETE FROM entries WHERE id = 2", 2, true},
        {"missing files", "DELETE FROM documents WHERE entry = 1", 1, false},
    };
    // Each case gets its own folder with three entries, so one case's damage cannot reach another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerFolder folder;
        {
            SqliteLedgerStore store(folder.path());
            ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
            for (qint64 total : {1000, 2100, 3300})
                ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", total)).ok());
        }
        folder.tamper(c.sql);
        SqliteLedgerStore store(folder.path());
        const platform::Result<ledger::Opened> opened = store.open(LedgerStore::Access::Read);
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(opened->chain) << opened->chain.reason().toStdString();
        // The open check catches only a broken link or a change to the newest entry. Deeper
        // changes are left for `verify()`.
        EXPECT_EQ(opened->chain->has_value(), c.seenOnOpen);
        if (c.seenOnOpen)
            EXPECT_EQ(*opened->chain, c.bad);
        const platform::Result<ledger::ChainReport> verified = store.verify();
        EXPECT_FALSE(ledgertest::holds(verified));
        // `verify()` names the damaged entry for every case, including changed or missing stored
        // files.
        EXPECT_EQ(ledgertest::brokenAt(verified), c.bad) << ledgertest::problemOf(verified).toStdString();
        EXPECT_FALSE(ledgertest::problemOf(verified).isEmpty());
        // The names offered as the user types come without the check, and still come.
        SqliteLedgerStore unchecked(folder.path());
        // An unchecked open reports no break even on a damaged ledger.
        const platform::Result<ledger::Opened> glanced = unchecked.open(LedgerStore::Access::ReadUnchecked);
        ASSERT_TRUE(glanced.ok());
        ASSERT_TRUE(glanced->chain);
        EXPECT_FALSE(glanced->chain->has_value());
        EXPECT_FALSE(ledgertest::valueOf(unchecked.counterparties(10)).empty());
    }
}

TEST(SqliteLedgerStore, AnEntryRewrittenWithItsHashRecomputedBreaksTheLinkOfTheNextOne) {
    // Whoever changes an entry and computes its hash again leaves it whole in itself:
    // only the next entry's link to it shows the change.
    LedgerFolder folder;
    QByteArray forged;
    {
        SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
        for (qint64 total : {1000, 2100, 3300})
            ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", total)).ok());
        // Takes entry 2's hashed fields and cuts them at `cHash`, which drops the stored hash and
        // anything after it. It swaps the party and hashes again, giving a row that is consistent
        // with itself.
        const auto rows = ledger::LedgerChain(store).chainedRows(2, 1);
        ASSERT_TRUE(rows && rows->size() == 1);
        std::vector<ledger::HashField> fields = rows->front().fields;
        fields.resize(ledger::cHash);
        fields[ledger::cParty] = QByteArrayLiteral("別の会社");
        forged = ledger::entryHash(fields);
    }
    // Writes the forged party and hash together as a hex blob literal.
    folder.tamper(
        ("UPDATE entries SET party = '別の会社', hash = X'" + forged.toHex() + "' WHERE id = 2").constData());
    SqliteLedgerStore store(folder.path());
    const platform::Result<ledger::Opened> opened = store.open(LedgerStore::Access::Read);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(opened->chain) << opened->chain.reason().toStdString();
    // Entry 2 now checks out on its own, so the break is reported at entry 3, whose link still
    // holds the old hash.
    EXPECT_EQ(*opened->chain, 3);
    const platform::Result<ledger::ChainReport> verified = store.verify();
    EXPECT_EQ(ledgertest::brokenAt(verified), 3);
    EXPECT_EQ(ledgertest::problemOf(verified), QStringLiteral("前の記録とのつながりが合いません"));
}

TEST(SqliteLedgerStore, ADamagedFileIsSetAsideUnderADatedNameAndANewLedgerStarted) {
    LedgerFolder folder;
    QDir().mkpath(folder.folder());
    // 8192 bytes of 'x' written where the ledger file belongs, so it is not a SQLite file.
    const QByteArray garbage(8192, 'x');
    {
        QFile file(folder.path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    {
        // Reading never moves or changes it.
        SqliteLedgerStore reader(folder.path());
        const platform::Result<ledger::Opened> read = reader.open(LedgerStore::Access::Read);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.reason().contains(QStringLiteral("ファイルが壊れています")))
            << read.reason().toStdString();
    }
    SqliteLedgerStore store(folder.path());
    // Opening for recording moves the damaged file aside, reports its new path, and starts an
    // empty ledger at the same place.
    const platform::Result<ledger::Opened> opened = store.open(LedgerStore::Access::Record);
    ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
    ASSERT_FALSE(opened->setAside.isEmpty());
    // The set-aside name begins with ledger-damaged- and today's date as yyyyMMdd.
    EXPECT_TRUE(QFileInfo(opened->setAside)
                    .fileName()
                    .startsWith(QStringLiteral("ledger-damaged-") +
                                QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    QFile aside(opened->setAside);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The set-aside file holds exactly the original bytes.
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
    EXPECT_TRUE(ledgertest::holds(store.verify()));
}

TEST(SqliteLedgerStore, AFileOfAnotherKindIsNeitherUsedNorSetAside) {
    LedgerFolder folder;
    QDir().mkpath(folder.folder());
    // Creates a real SQLite file whose `entries` table has another shape. It is refused and,
    // unlike unreadable bytes, not moved aside.
    folder.tamper("CREATE TABLE entries(x)");
    SqliteLedgerStore store(folder.path());
    const platform::Result<ledger::Opened> opened = store.open(LedgerStore::Access::Record);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(QDir(folder.folder()).entryList({QStringLiteral("ledger-damaged-*")}).isEmpty());
    EXPECT_TRUE(opened.reason().contains(QStringLiteral("ペリドの発行履歴ではありません")));
}

// Two triggers that drop every entry and file as it goes in, as anyone who can write
// the file could add.
const char kDroppingTriggers[] =
    "CREATE TRIGGER drop_entry BEFORE INSERT ON entries BEGIN SELECT RAISE(IGNORE); END;"
    "CREATE TRIGGER drop_files BEFORE INSERT ON documents BEGIN SELECT RAISE(IGNORE); END";

// Counts entries through an unchecked open, so the count does not depend on the open check
// passing.
qint64 entryCount(const LedgerFolder& folder) {
    SqliteLedgerStore store(folder.path());
    EXPECT_TRUE(store.open(LedgerStore::Access::ReadUnchecked).ok());
    return qint64(ledgertest::valueOf(store.query({}, {})).size());
}

TEST(SqliteLedgerStore, TriggersOrViewsItDidNotMakeAreNamedAndTheLedgerIsNeverWritten) {
    LedgerFolder folder;
    {
        SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
    }
    folder.tamper(kDroppingTriggers);
    // Foreign triggers make both recording and reading opens refuse the file.
    for (const LedgerStore::Access access : {LedgerStore::Access::Record, LedgerStore::Access::Read}) {
        SqliteLedgerStore store(folder.path());
        const platform::Result<ledger::Opened> opened = store.open(access);
        EXPECT_FALSE(opened.ok());
        // Not set aside: a refused open has no Opened to say so, so the folder is looked at.
        EXPECT_TRUE(QDir(folder.folder()).entryList({QStringLiteral("ledger-damaged-*")}).isEmpty());
        // The reason lists each foreign trigger by name.
        EXPECT_TRUE(opened.reason().contains(QStringLiteral("トリガー drop_entry、トリガー drop_files")))
            << opened.reason().toStdString();
        // After a refused open, an append also fails, so nothing reaches the file.
        EXPECT_FALSE(store.append(issue(QStringLiteral("山田工務店"), "2026-03-05", 1)).ok());
    }
    // One of the program's own triggers rewritten to do something else is not its own.
    folder.tamper("DROP TRIGGER drop_entry; DROP TRIGGER drop_files; DROP TRIGGER parties_on_insert;"
                  "CREATE TRIGGER parties_on_insert AFTER INSERT ON entries BEGIN DELETE FROM entries; END;"
                  "CREATE VIEW latest AS SELECT * FROM entries");
    SqliteLedgerStore store(folder.path());
    // A view it did not make, and its own trigger name given a different body, are both named.
    const platform::Result<ledger::Opened> opened = store.open(LedgerStore::Access::Record);
    EXPECT_FALSE(opened.ok());
    EXPECT_TRUE(opened.reason().contains(QStringLiteral("ビュー latest、トリガー parties_on_insert")))
        << opened.reason().toStdString();
}

TEST(SqliteLedgerStore, AnEntryDroppedAsItGoesInIsNotReportedAsRecorded) {
    LedgerFolder folder;
    SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
    // Added by another program while this one has the ledger open.
    folder.tamper(kDroppingTriggers);
    const platform::Result<ledger::Recorded> appended =
        store.append(issue(QStringLiteral("山田工務店"), "2026-03-05", 1));
    // The trigger silently drops the insert. The append reports a failure naming entry 2 rather
    // than returning a recorded id.
    EXPECT_FALSE(appended.ok());
    EXPECT_TRUE(appended.reason().contains(QStringLiteral("発行記録 2 を記録できませんでした")))
        << appended.reason().toStdString();
    // A void also fails while the dropping triggers are present.
    const platform::Result<ledger::Recorded> voided = store.voidEntry(1, QStringLiteral("誤り"));
    EXPECT_FALSE(voided.ok());
    folder.tamper("DROP TRIGGER drop_entry; DROP TRIGGER drop_files");
    // Once the triggers are gone, only the first entry is in the file.
    EXPECT_EQ(entryCount(folder), 1);
}

// Two stores take turns appending to one file. Verification still finds one unbroken chain of 20
// entries.
TEST(SqliteLedgerStore, TwoStoresOnOneFileKeepOneWholeChain) {
    LedgerFolder folder;
    SqliteLedgerStore first(folder.path());
    SqliteLedgerStore second(folder.path());
    ASSERT_TRUE(first.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(second.open(LedgerStore::Access::Record).ok());
    for (int n = 0; n < 10; ++n) {
        EXPECT_TRUE(first.append(issue(QStringLiteral("甲"), "2026-03-01", 100 + n)).ok());
        EXPECT_TRUE(second.append(issue(QStringLiteral("乙"), "2026-03-01", 200 + n)).ok());
    }
    const platform::Result<ledger::ChainReport> verified = first.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    EXPECT_EQ(verified->entries, 20);
}

TEST(SqliteLedgerStore, CounterpartiesComeMostRecentFirstWithTheirLatestHonorific) {
    LedgerFolder folder;
    SqliteLedgerStore store(folder.path());
    ASSERT_TRUE(store.open(LedgerStore::Access::Record).ok());
    ledger::IssueRecord mimosa = issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 100);
    ASSERT_TRUE(store.append(mimosa).ok());
    ASSERT_TRUE(store.append(issue(QStringLiteral("山田工務店"), "2026-03-01", 200)).ok());
    // The same party is recorded again with a different honorific. The list should show it once,
    // with that latest honorific.
    mimosa.honorific = QStringLiteral("様");
    ASSERT_TRUE(store.append(mimosa).ok());
    // An issue with an empty party is recorded but does not appear among the counterparties.
    ASSERT_TRUE(store.append(issue(QString(), "2026-03-01", 300)).ok());

    const std::vector<ledger::Counterparty> parties = ledgertest::valueOf(store.counterparties(10));
    // Two parties are expected: the repeated one is listed once, and the one recorded most
    // recently comes first.
    ASSERT_EQ(parties.size(), 2u);
    EXPECT_EQ(parties[0].name, QStringLiteral("喫茶ミモザ"));
    EXPECT_EQ(parties[0].honorific, QStringLiteral("様"));
    EXPECT_EQ(parties[1].name, QStringLiteral("山田工務店"));
}

} // namespace
