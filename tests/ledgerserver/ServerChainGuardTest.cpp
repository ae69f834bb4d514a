// The server ledger guarded by the server itself: a role given only the recording rights
// (packaging/ledger-roles.sql) records and voids through the program under its own name,
// and whatever it sends by hand that would break the chain, the server refuses.
#include "ledger/CustomerList.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/EntryColumns.h"
#include "ledger/ItemCatalogue.h"
#include "ledger/LedgerChain.h"
#include "ledger/PgLedgerStore.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/ledgerserver/ServerTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <functional>

using ledger::LedgerStore;
using ledger::PgLedgerStore;
using ledgertest::issue;
using servertest::TestDatabase;

namespace {

// A login role of the tests' server with the rights the SQL file gives, run by psql as an
// administrator runs it; dropped afterwards.
class RecordingRole {
public:
    explicit RecordingRole(const TestDatabase& database) : database_(database) {
        static int made = 0;
        name_ = QStringLiteral("perido_recorder_%1_%2").arg(::getpid()).arg(made++);
        database_.sql("DROP ROLE IF EXISTS " + name_.toUtf8() + "; CREATE ROLE " + name_.toUtf8() + " LOGIN");
    }
    ~RecordingRole() { database_.sql("DROP OWNED BY " + name_.toUtf8() + "; DROP ROLE " + name_.toUtf8()); }

    void grant() const {
        QProcess psql;
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), database_.connection(),
                    QStringLiteral("-v"), QStringLiteral("role=") + name_, QStringLiteral("-f"),
                    QStringLiteral(PERIDO_SOURCE_DIR "/packaging/ledger-roles.sql")});
        ASSERT_TRUE(psql.waitForFinished(60000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }
    QString name() const { return name_; }
    QString connection() const {
        return database_.connection().replace(QStringLiteral("user=perido"), QStringLiteral("user=") + name_);
    }

private:
    const TestDatabase& database_;
    QString name_;
};

QString queueIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("queue.sqlite3"));
}

std::vector<ledger::PgValue> valuesOf(const std::vector<ledger::HashField>& fields) {
    std::vector<ledger::PgValue> values;
    for (int column = 0; column < ledger::kEntryColumnCount; ++column) {
        const ledger::HashField& field = fields[size_t(column)];
        values.push_back(field ? ledger::PgValue{*field, ledger::isBlobEntryColumn(column)}
                               : ledger::PgValue::null());
    }
    return values;
}

TEST(ServerChainGuard, ARoleWithOnlyTheRecordingRightsRecordsUnderItsNameButCannotBreakTheChain) {
    TestDatabase database;
    QTemporaryDir home;
    {
        // The tables' owner records first, which makes them.
        PgLedgerStore owner(database.connection(), queueIn(home));
        ASSERT_TRUE(owner.open(LedgerStore::Access::Record).ok());
        ASSERT_TRUE(owner.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
        ASSERT_TRUE(owner.append(issue(QStringLiteral("山田工務店"), "2026-03-02", 12000)).ok());
    }
    RecordingRole role(database);
    role.grant();

    // Through the program: an issue and a void, each under the role's name.
    PgLedgerStore recorder(role.connection(), queueIn(home));
    const platform::Result<ledger::Opened> opened = recorder.open(LedgerStore::Access::Record);
    ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
    const platform::Result<ledger::Recorded> appended =
        recorder.append(issue(QStringLiteral("株式会社ミモザ商事"), "2026-03-03", 33000));
    ASSERT_TRUE(appended.ok()) << appended.reason().toStdString();
    EXPECT_FALSE(appended->queued) << appended->queuedReason.toStdString();
    const platform::Result<ledger::Recorded> voided = recorder.voidEntry(1, QStringLiteral("宛名の誤り"));
    ASSERT_TRUE(voided.ok()) << voided.reason().toStdString();
    const platform::Result<std::vector<ledger::LedgerEntry>> found = recorder.query({}, {});
    ASSERT_EQ(found->size(), 3u);
    EXPECT_EQ((*found)[0].recordedBy, QStringLiteral("perido"));
    EXPECT_EQ((*found)[0].voidRecordedBy, role.name());
    EXPECT_EQ((*found)[2].recordedBy, role.name());
    // The numbering's tables are the office's too: the role sets a pattern and takes numbers.
    ASSERT_TRUE(ledger::DocumentNumbering(recorder.rows(), role.name())
                    .setPattern(documents::DocumentKind::Receipt, QStringLiteral("R-{NNNN}"))
                    .ok());
    EXPECT_EQ(ledgertest::valueOf(recorder.takeNumber(documents::DocumentKind::Receipt, QDate(2026, 3, 3))),
              QStringLiteral("R-0001"));
    // A ledger made before them: the role still records but takes no number until the
    // owner's next opening to record has made them and the rights are given again.
    database.sql("DROP TABLE ledger_number_patterns; DROP TABLE ledger_number_counters");
    {
        PgLedgerStore late(role.connection(), queueIn(home));
        ASSERT_TRUE(late.open(LedgerStore::Access::Record).ok());
        EXPECT_FALSE(late.takeNumber(documents::DocumentKind::Receipt, QDate(2026, 3, 3)).ok());
        PgLedgerStore owner(database.connection(), queueIn(home));
        ASSERT_TRUE(owner.open(LedgerStore::Access::Record).ok());
        role.grant();
        ASSERT_TRUE(ledger::DocumentNumbering(late.rows(), role.name())
                        .setPattern(documents::DocumentKind::Receipt, QStringLiteral("R-{NNNN}"))
                        .ok());
        EXPECT_EQ(ledgertest::valueOf(late.takeNumber(documents::DocumentKind::Receipt, QDate(2026, 3, 3))),
                  QStringLiteral("R-0001"));
    }

    // By hand, as the role: each attempt refused by the server, and the chain as it was.
    ledger::PgConnection db;
    const platform::Result<> connected = db.connect(ledger::serverParameters(role.connection())->parameters);
    ASSERT_TRUE(connected.ok()) << connected.reason().toStdString();
    const auto newest = ledger::LedgerChain(recorder).newest();
    ASSERT_TRUE(newest);
    ASSERT_EQ(newest->id, 4);
    const ledger::IssueRecord forged = issue(QStringLiteral("偽の取引先"), "2026-03-04", 1);
    const auto entry = [&](const std::function<void(std::vector<ledger::HashField>&)>& change) {
        std::vector<ledger::HashField> fields =
            ledger::LedgerChain::linked(ledger::issueFields(forged), *newest, role.name());
        change(fields);
        return fields;
    };
    const auto rehashed = [](std::vector<ledger::HashField>& fields) {
        fields[ledger::cHash] = ledger::entryHash(ledger::hashedFields(fields));
    };
    struct Attempt {
        const char* what;
        std::vector<ledger::HashField> fields;
        std::optional<ledger::StoredDocument> files;
        const char16_t* refusal;
    };
    const ledger::StoredDocument files{forged.slipFile, forged.pdf};
    const std::vector<Attempt> attempts = {
        {"numbered 1,000,000", entry([&](auto& f) {
             f[ledger::cId] = "1000000";
             rehashed(f);
         }),
         files, u"記録の番号 1000000 は最後の記録 4 の次ではありません"},
        {"linked to another hash", entry([&](auto& f) {
             f[ledger::cPrevHash] = QByteArray(32, '\x01');
             rehashed(f);
         }),
         files, u"記録 5 は前の記録のハッシュにつながっていません"},
        {"under another role's name", entry([&](auto& f) {
             f[ledger::cRecordedBy] = "perido";
             rehashed(f);
         }),
         files, u"記録 5 の記録者 perido が接続しているロール"},
        {"with a hash over other fields", entry([](auto& f) { f[ledger::cTotal] = "1000000"; }), files,
         u"記録 5 のハッシュが内容と一致しません"},
        {"an issue without its files", entry([](auto&) {}), std::nullopt,
         u"発行記録 5 に保存された書類がありません"},
        {"with another PDF", entry([](auto&) {}), ledger::StoredDocument{forged.slipFile, "%PDF-1.4 forged"},
         u"記録 5 の書類がその記録のハッシュと一致しません"},
    };
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        ASSERT_TRUE(db.exec("BEGIN").ok());
        QString refused;
        const ledger::PgResult inserted =
            db.exec(ledger::insertEntry(ledger::kPostgresDialect), valuesOf(attempt.fields));
        if (!inserted.ok())
            refused = inserted.error();
        if (refused.isEmpty() && attempt.files) {
            const ledger::PgResult stored = db.exec(
                "INSERT INTO ledger_documents(entry, slip, pdf) VALUES($1, $2, $3)",
                {ledger::PgValue{*attempt.fields[ledger::cId], false},
                 ledger::PgValue::blob(attempt.files->slipFile), ledger::PgValue::blob(attempt.files->pdf)});
            if (!stored.ok())
                refused = stored.error();
        }
        if (refused.isEmpty()) {
            const ledger::PgResult committed = db.exec("COMMIT");
            if (!committed.ok())
                refused = committed.error();
        }
        db.exec("ROLLBACK");
        EXPECT_TRUE(refused.contains(QString::fromUtf16(attempt.refusal))) << refused.toStdString();
    }
    // Nothing may be changed or deleted: the role has no right to, and the server would refuse it.
    for (const char* change :
         {"UPDATE ledger_entries SET total = 1 WHERE id = 2", "DELETE FROM ledger_documents WHERE entry = 2",
          "DELETE FROM ledger_entries WHERE id = 4", "TRUNCATE ledger_entries CASCADE"}) {
        SCOPED_TRACE(change);
        const ledger::PgResult result = db.exec(change);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.state(), "42501") << result.error().toStdString();
    }

    // The office's lists are the role's to add to and change, never to delete from.
    ledger::CustomerList customers(recorder.rows(), role.name());
    const platform::Result<qint64> customer =
        customers.add({QStringLiteral("喫茶ミモザ"), QStringLiteral("御中")});
    ASSERT_TRUE(customer.ok()) << customer.reason().toStdString();
    EXPECT_TRUE(customers.retire(*customer).ok());
    EXPECT_TRUE(
        ledger::ItemCatalogue(recorder.rows(), role.name()).add({QStringLiteral("食パン"), "420"}).ok());
    for (const char* change : {"DELETE FROM ledger_customers", "DELETE FROM ledger_items"}) {
        SCOPED_TRACE(change);
        EXPECT_EQ(db.exec(change).state(), "42501");
    }

    // The chain holds, and the next entry continues it for everyone.
    platform::Result<ledger::ChainReport> verified = recorder.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    EXPECT_EQ(verified->entries, 4);
    const platform::Result<ledger::Recorded> next =
        recorder.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 800));
    ASSERT_TRUE(next.ok()) << next.reason().toStdString();
    EXPECT_EQ(next->id, 5);
}

// The guard is the server's, not the rights': the tables' owner is refused a change too.
TEST(ServerChainGuard, EvenTheTablesOwnerCannotChangeAnEntry) {
    TestDatabase database;
    QTemporaryDir home;
    PgLedgerStore owner(database.connection(), queueIn(home));
    ASSERT_TRUE(owner.open(LedgerStore::Access::Record).ok());
    ASSERT_TRUE(owner.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)).ok());
    ledger::PgConnection db;
    const platform::Result<> connected =
        db.connect(ledger::serverParameters(database.connection())->parameters);
    ASSERT_TRUE(connected.ok()) << connected.reason().toStdString();
    const ledger::PgResult changed = db.exec("UPDATE ledger_entries SET total = 1 WHERE id = 1");
    EXPECT_FALSE(changed.ok());
    EXPECT_TRUE(changed.error().contains(QStringLiteral("変更も削除もできません")))
        << changed.error().toStdString();
    EXPECT_TRUE(ledgertest::holds(owner.verify()));
}

// A server ledger made by an earlier version: no recorded_by, no guard. It is read as it
// is; a recording role cannot bring it up to date and is told who can; once the tables'
// owner records, it has both and its entries keep their hashes.
TEST(ServerChainGuard, AServerLedgerMadeBeforeIsReadAsItIsAndGuardedOnceItsOwnerRecords) {
    TestDatabase database;
    QTemporaryDir home;
    {
        PgLedgerStore made(database.connection(), queueIn(home));
        ASSERT_TRUE(made.open(LedgerStore::Access::Record).ok());
    }
    database.sql("ALTER TABLE ledger_entries DISABLE TRIGGER USER;"
                 "ALTER TABLE ledger_documents DISABLE TRIGGER USER;"
                 "ALTER TABLE ledger_entries DROP COLUMN recorded_by;"
                 "UPDATE ledger_meta SET value = '1' WHERE key = 'schema'");
    const std::vector<ledger::ChainedRow> old = ledgertest::rowsWithoutRecorder({
        {issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)},
        {issue(QStringLiteral("山田工務店"), "2026-03-02", 12000)},
        {std::nullopt, 1},
    });
    {
        ledger::PgConnection db;
        const platform::Result<> connected =
            db.connect(ledger::serverParameters(database.connection())->parameters);
        ASSERT_TRUE(connected.ok()) << connected.reason().toStdString();
        for (const ledger::ChainedRow& row : old) {
            std::vector<ledger::PgValue> values = valuesOf(row.fields);
            values.erase(values.begin() + ledger::cRecordedBy);
            const ledger::PgResult entry =
                db.exec(ledgertest::insertWithoutRecorder(ledger::kPostgresDialect), values);
            ASSERT_TRUE(entry.ok()) << entry.error().toStdString();
            if (row.files)
                ASSERT_TRUE(db.exec("INSERT INTO ledger_documents(entry, slip, pdf) VALUES($1, $2, $3)",
                                    {ledger::PgValue{*row.fields[ledger::cId], false},
                                     ledger::PgValue::blob(row.files->slipFile),
                                     ledger::PgValue::blob(row.files->pdf)})
                                .ok());
        }
    }

    {
        PgLedgerStore reader(database.connection(), queueIn(home));
        const platform::Result<ledger::Opened> opened = reader.open(LedgerStore::Access::Read);
        ASSERT_TRUE(opened.ok()) << opened.reason().toStdString();
        ASSERT_TRUE(opened->chain) << opened->chain.reason().toStdString();
        EXPECT_FALSE(opened->chain->has_value());
        const platform::Result<std::vector<ledger::LedgerEntry>> found = reader.query({}, {});
        ASSERT_TRUE(found.ok()) << found.reason().toStdString();
        ASSERT_EQ(found->size(), 2u);
        EXPECT_TRUE((*found)[0].voided());
        EXPECT_EQ((*found)[0].recordedBy, QString());
        const platform::Result<ledger::ChainReport> verified = reader.verify();
        EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
        EXPECT_EQ(verified->entries, 3);
    }

    RecordingRole role(database);
    role.grant();
    {
        PgLedgerStore recorder(role.connection(), queueIn(home));
        const platform::Result<ledger::Opened> opened = recorder.open(LedgerStore::Access::Record);
        ASSERT_FALSE(opened.ok());
        EXPECT_TRUE(opened.reason().contains(QStringLiteral("表の所有者のロールで一度記録してください")))
            << opened.reason().toStdString();
        // Open to read, as the window has it: a void is refused all the same.
        ASSERT_TRUE(recorder.open(LedgerStore::Access::Read).ok());
        const platform::Result<ledger::Recorded> voided = recorder.voidEntry(2, QStringLiteral("金額の誤り"));
        ASSERT_FALSE(voided.ok());
        EXPECT_TRUE(voided.reason().contains(QStringLiteral("表の所有者のロールで一度記録してください")))
            << voided.reason().toStdString();
    }

    // The owner, with the ledger open to read as the window has it, voids an entry: the
    // ledger is brought up to date first, and its entries keep their hashes.
    PgLedgerStore owner(database.connection(), queueIn(home));
    ASSERT_TRUE(owner.open(LedgerStore::Access::Read).ok());
    const platform::Result<ledger::Recorded> voided = owner.voidEntry(2, QStringLiteral("金額の誤り"));
    ASSERT_TRUE(voided.ok()) << voided.reason().toStdString();
    EXPECT_EQ(voided->id, 4);
    const auto rows = ledger::LedgerChain(owner).chainedRows(1, 4);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ((*rows)[i].fields, old[i].fields) << "entry " << i + 1;
    EXPECT_EQ((*rows)[3].fields[ledger::cRecordedBy], QByteArray("perido"));
    const platform::Result<ledger::ChainReport> verified = owner.verify();
    EXPECT_TRUE(ledgertest::holds(verified)) << ledgertest::problemOf(verified).toStdString();
    EXPECT_EQ(verified->entries, 4);

    // Guarded from now on, for the role too.
    PgLedgerStore recorder(role.connection(), queueIn(home));
    ASSERT_TRUE(recorder.open(LedgerStore::Access::Record).ok());
    const platform::Result<ledger::Recorded> appended =
        recorder.append(issue(QStringLiteral("株式会社ミモザ商事"), "2026-03-03", 33000));
    ASSERT_TRUE(appended.ok()) << appended.reason().toStdString();
    EXPECT_EQ(appended->id, 5);
    ledger::PgConnection db;
    const platform::Result<> connected = db.connect(ledger::serverParameters(role.connection())->parameters);
    ASSERT_TRUE(connected.ok()) << connected.reason().toStdString();
    const ledger::PgResult poisoned =
        db.exec("INSERT INTO ledger_entries(" + ledger::entryColumnList() + ") SELECT 1000000, " +
                ledger::entryColumnList().mid(4) + " FROM ledger_entries WHERE id = 5");
    EXPECT_FALSE(poisoned.ok());
    EXPECT_TRUE(poisoned.error().contains(QStringLiteral("次ではありません")))
        << poisoned.error().toStdString();
}

// A local ledger made before who recorded was kept goes to the server with its entries as
// they are, empty recorder and all, when the tables' owner copies it; a recording role may
// not add entries under any name but its own.
TEST(ServerChainGuard, AnOldLocalLedgerIsCopiedByTheOwnerWithItsHashesButNotByARecordingRole) {
    ledgertest::LedgerFolder folder;
    const std::vector<ledger::ChainedRow> old = ledgertest::rowsWithoutRecorder({
        {issue(QStringLiteral("喫茶ミモザ"), "2026-03-01", 5500)},
        {std::nullopt, 1},
    });
    ledgertest::writeOldLedger(folder, old);
    ledger::SqliteLedgerStore local(folder.path());
    ASSERT_TRUE(local.open(LedgerStore::Access::Read).ok());

    TestDatabase database;
    QTemporaryDir home;
    {
        PgLedgerStore made(database.connection(), queueIn(home));
        ASSERT_TRUE(made.open(LedgerStore::Access::Record).ok());
    }
    RecordingRole role(database);
    role.grant();
    PgLedgerStore recorder(role.connection(), queueIn(home));
    ASSERT_TRUE(recorder.open(LedgerStore::Access::Record).ok());
    const platform::Result<ledger::Copied> refused = recorder.copyFrom(local);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.reason().contains(QStringLiteral("記録者"))) << refused.reason().toStdString();

    PgLedgerStore owner(database.connection(), queueIn(home));
    ASSERT_TRUE(owner.open(LedgerStore::Access::Record).ok());
    const platform::Result<ledger::Copied> copied = owner.copyFrom(local);
    ASSERT_TRUE(copied.ok()) << copied.reason().toStdString();
    EXPECT_EQ(copied->copied, 2);
    const auto rows = ledger::LedgerChain(owner).chainedRows(1, 2);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_EQ((*rows)[i].fields, old[i].fields) << "entry " << i + 1;
    EXPECT_TRUE(ledgertest::holds(owner.verify()));
}

} // namespace
