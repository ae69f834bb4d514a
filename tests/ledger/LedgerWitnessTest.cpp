// The witness of the ledger's newest entry, kept outside the ledger file.
#include "ledger/LedgerWitness.h"
#include "ledger/SqliteLedgerStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// The witness keeps only the highest id written, so after writes of 7, 9 and then 8 it still reads
// 9 with entry 9's hash.
TEST(LedgerWitnessTest, KeepsTheNewestEntryPrivatelyAndNeverGoesBack) {
    QTemporaryDir dir;
    const ledger::LedgerWitness witness(dir.filePath(QStringLiteral("state/perido/witness")));
    // A witness that was never written reads as empty rather than failing.
    EXPECT_FALSE(witness.read());
    ASSERT_TRUE(witness.write({7, QByteArray(32, '\x07')}).ok());
    // Another program recorded entry 9 meanwhile: a later write of 8 leaves it.
    ASSERT_TRUE(witness.write({9, QByteArray(32, '\x09')}).ok());
    ASSERT_TRUE(witness.write({8, QByteArray(32, '\x08')}).ok());
    ASSERT_TRUE(witness.read());
    EXPECT_EQ(witness.read()->id, 9);
    EXPECT_EQ(witness.read()->hash, QByteArray(32, '\x09'));
    // These are the group and other read and search bits; both the folder made for the witness and
    // the witness file must have none of them.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("state/perido"))).permissions() & others,
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("state/perido/witness"))).permissions() & others,
              QFileDevice::Permissions());

    // This path lies beneath the witness file, so its folder cannot be made and the write must
    // fail with a reason.
    const ledger::LedgerWitness blocked(dir.filePath(QStringLiteral("state/perido/witness/below")));
    const platform::Result<> refused = blocked.write({1, QByteArray(32, '\x01')});
    EXPECT_FALSE(refused.ok());
    // The reason carries the fixed cannot-write wording, and the stream prints it when the check
    // fails.
    EXPECT_TRUE(refused.reason().contains(QStringLiteral("に書き込めません")))
        << refused.reason().toStdString();
}

// unmet is given a lookup from entry id to the ledger's hash. It yields the witnessed id when the
// ledger has no such entry or holds a different hash, and nothing when no witness exists or the
// hashes agree.
TEST(LedgerWitnessTest, TheWitnessedEntryIsUnmetWhenTheLedgerLacksItOrHoldsAnother) {
    QTemporaryDir dir;
    const ledger::LedgerWitness witness(dir.filePath(QStringLiteral("witness")));
    const QByteArray hash(32, '\x05');
    const std::map<qint64, QByteArray> whole{{4, QByteArray(32, '\x04')}, {5, hash}};
    const std::map<qint64, QByteArray> cut{{4, QByteArray(32, '\x04')}};
    const std::map<qint64, QByteArray> rewritten{{4, QByteArray(32, '\x04')}, {5, QByteArray(32, '\x55')}};
    // The lookup holds the map by reference, so each map must outlive it; here all three maps live
    // to the end of the test.
    const auto in = [](const std::map<qint64, QByteArray>& ledger) {
        return [&ledger](qint64 id) -> std::optional<QByteArray> {
            const auto found = ledger.find(id);
            return found == ledger.end() ? std::nullopt : std::optional<QByteArray>(found->second);
        };
    };
    EXPECT_EQ(witness.unmet(in(cut)), std::nullopt); // nothing witnessed yet
    ASSERT_TRUE(witness.write({5, hash}).ok());
    EXPECT_EQ(witness.unmet(in(whole)), std::nullopt);
    EXPECT_EQ(witness.unmet(in(cut)), 5);
    // Entry 5 is present here but with another hash, which counts as unmet just as a missing entry
    // does.
    EXPECT_EQ(witness.unmet(in(rewritten)), 5);
    // After removal there is no witness again, so even the cut ledger passes.
    witness.remove();
    EXPECT_EQ(witness.unmet(in(cut)), std::nullopt);
}

TEST(LedgerWitnessTest, TheUsersWitnessIsInTheStateFolderWhichTheTestsKeepOutOfTheRealHome) {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    ASSERT_FALSE(state.isEmpty());
    // The suite's own state folder must lie outside the home folder, so the user's real witness is
    // never touched.
    EXPECT_FALSE(state.startsWith(QDir::homePath() + QLatin1Char('/'))) << state.toStdString();
    const QString user = ledger::SqliteLedgerStore::defaultPath();
    EXPECT_TRUE(ledger::LedgerWitness::pathFor(user, user)
                    .startsWith(state + QStringLiteral("/perido/ledger-witness-")));
    // Any other ledger keeps its witness beside it.
    EXPECT_EQ(ledger::LedgerWitness::pathFor(QStringLiteral("/w/other.sqlite3"), user),
              QStringLiteral("/w/other.sqlite3-witness"));
}

} // namespace
