// The ledger's worker: recording and reading off the asker's thread, the results coming
// back to it, and nothing given to it lost when it is closed.
#include "ledger/LedgerWorker.h"
#include "tests/ledger/LedgerTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <future>
#include <optional>

using ledgertest::issue;
using ledgertest::LedgerLock;

namespace {

class LedgerWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(store.append(issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500)).ok());
    }
    std::vector<QString> parties() {
        ledger::SqliteLedgerStore store(folder.path());
        EXPECT_TRUE(store.open(ledger::LedgerStore::Access::Read).ok());
        std::vector<QString> names;
        for (const ledger::LedgerEntry& entry : ledgertest::valueOf(store.query({}, {})))
            names.push_back(entry.party);
        return names;
    }

    ledgertest::LedgerFolder folder;
    QObject asker;
};

TEST_F(LedgerWorkerTest, ARecordWaitingOnTheLedgerLeavesTheAskerFreeAndItsOutcomeFollows) {
    ledger::LedgerWorker worker({QString(), folder.path()});
    LedgerLock lock(folder.path());
    std::optional<ledger::RecordOutcome> told;
    QElapsedTimer clock;
    clock.start();
    worker.record(issue(QStringLiteral("山田工務店"), "2026-04-10", 132000), &asker,
                  [&](const ledger::RecordOutcome& outcome) { told = outcome; });
    EXPECT_LT(clock.elapsed(), 200);
    // The asker's thread goes on with its events while the ledger is held.
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(told);

    lock.release();
    worker.finish();
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->id.ok()) << told->id.reason().toStdString();
    EXPECT_EQ(*told->id, 2);
    EXPECT_EQ(parties(), (std::vector<QString>{QStringLiteral("喫茶ミモザ"), QStringLiteral("山田工務店")}));

    // Read on the worker too; a ledger that cannot be read is a failure, never an empty list.
    std::optional<platform::Result<std::vector<ledger::Counterparty>>> names;
    const auto counterparties =
        [](ledger::LedgerStore& store) -> platform::Result<std::vector<ledger::Counterparty>> {
        return store.counterparties(10);
    };
    const auto keep = [&](platform::Result<std::vector<ledger::Counterparty>> found) {
        names = std::move(found);
    };
    worker.read<std::vector<ledger::Counterparty>>(counterparties, &asker, keep);
    worker.finish();
    ASSERT_TRUE(names && names->ok());
    ASSERT_EQ((*names)->size(), 2u);
    EXPECT_EQ((*names)->front().name, QStringLiteral("山田工務店"));

    // An answer for an asker gone meanwhile is dropped, the entry kept all the same.
    auto gone = std::make_unique<QObject>();
    told.reset();
    worker.record(issue(QStringLiteral("株式会社ミモザ商事"), "2026-05-20", 33000), gone.get(),
                  [&](const ledger::RecordOutcome& outcome) { told = outcome; });
    gone.reset();
    worker.finish();
    EXPECT_FALSE(told);
    EXPECT_EQ(parties().size(), 3u);

    names.reset();
    worker.choose({QString(), folder.folder()}); // a folder where the file should be
    worker.read<std::vector<ledger::Counterparty>>(counterparties, &asker, keep);
    worker.finish();
    ASSERT_TRUE(names);
    EXPECT_FALSE(names->ok());
    EXPECT_FALSE(names->reason().isEmpty());
}

TEST_F(LedgerWorkerTest, ClosingWaitsForTheRecordsInFlight) {
    std::promise<void> locked;
    std::thread holder([&] {
        LedgerLock lock(folder.path());
        locked.set_value();
        QThread::msleep(500);
    });
    locked.get_future().wait();
    {
        ledger::LedgerWorker worker({QString(), folder.path()});
        worker.record(issue(QStringLiteral("山田工務店"), "2026-04-10", 132000), &asker,
                      [](const ledger::RecordOutcome&) {});
        worker.record(issue(QStringLiteral("株式会社ミモザ商事"), "2026-05-20", 33000), &asker,
                      [](const ledger::RecordOutcome&) {});
    } // closed while the ledger is still held
    holder.join();
    EXPECT_EQ(parties(), (std::vector<QString>{QStringLiteral("喫茶ミモザ"), QStringLiteral("山田工務店"),
                                               QStringLiteral("株式会社ミモザ商事")}));
}

} // namespace
