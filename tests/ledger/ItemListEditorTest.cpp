// The 品目 window's behaviour without its widgets: what it refuses and says, and what it
// keeps in the ledger's store through the worker.
#include "ledger/ItemListEditor.h"
#include "ledger/ItemOffers.h"
#include "ledger/LedgerWorker.h"
#include "slip/Slip.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>
#include <optional>

namespace {

using ledger::Item;
using ledger::StoredItem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using slip::LineTax;
using testsupport::ScriptedFileDialogs;

// Title every expected prompt in these tests must carry.
const QString kTitle = QStringLiteral("品目");

Item item(const QString& name, const QString& price, LineTax tax, const QString& code = {}) {
    return Item{name, price, tax, code};
}

// Each helper starts an editor call and then calls worker.finish(), so the editor's callback has
// run before the test looks at its result.
class ItemListEditorTest : public ::testing::Test {
protected:
    // The items as the store keeps them, retired ones marked.
    QStringList stored() {
        // A separate read-only store on the same path, so the list shows what reached the file,
        // not what the editor holds.
        ledger::SqliteLedgerStore store(folder.path());
        EXPECT_TRUE(store.open(ledger::LedgerStore::Access::Read).ok());
        QStringList rows;
        // list(true) includes retired items, which are marked " retired".
        for (const StoredItem& s : ledgertest::valueOf(ledger::ItemCatalogue(store.rows(), {}).list(true)))
            rows << QStringLiteral("%1 %2 %3%4")
                        .arg(s.item.name, s.item.unitPrice, ledger::itemTaxCode(s.item.tax),
                             s.item.retired ? QStringLiteral(" retired") : QString());
        return rows;
    }
    // Id 0 saves a new item, a stored id updates that item; if the callback never runs, kept stays
    // empty, the EXPECT fails and false is returned.
    bool save(qint64 id, const Item& typed) {
        std::optional<bool> kept;
        editor.save(id, typed, &asker, [&](bool done) { kept = done; });
        // Without this, the callback may not yet have run, and kept would still be empty.
        worker.finish();
        EXPECT_TRUE(kept.has_value());
        return kept.value_or(false);
    }
    std::vector<StoredItem> load() {
        std::optional<std::vector<StoredItem>> items;
        editor.load(&asker, [&](std::vector<StoredItem> read) { items = std::move(read); });
        worker.finish();
        EXPECT_TRUE(items.has_value());
        return items.value_or(std::vector<StoredItem>{});
    }
    // Writes items.csv in the parent of the ledger folder; every call uses the same path, so each
    // write replaces the previous file's contents.
    QString writeFile(const QByteArray& bytes) {
        const QString path = QFileInfo(folder.folder()).absolutePath() + QStringLiteral("/items.csv");
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Scripts the open dialog to answer with path; the request must match what the editor asks
    // for, and the result stays empty if the callback never ran.
    std::optional<bool> importFile(const QString& path) {
        platform::FileDialogRequest request{
            QStringLiteral("品目の取り込み"),
            QStringLiteral("CSV ファイル（*.csv)|*.csv|すべてのファイル（*.*)|*.*"),
            {},
            {},
            0,
            true};
        dialogs.expect(ScriptedFileDialogs::Kind::Open, request, path);
        std::optional<bool> imported;
        editor.importFile(&asker, [&](bool done) { imported = done; });
        worker.finish();
        return imported;
    }

    ledgertest::LedgerFolder folder;
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedFileDialogs dialogs;
    // The worker is given an empty string and the ledger's path; the ledger file is made only when
    // something is stored.
    ledger::LedgerWorker worker{{QString(), folder.path()}};
    // The editor stamps every change with the user name given here, checked as changedBy below.
    ledger::ItemListEditor editor{worker, prompter, dialogs, QStringLiteral("hanako")};
    // Passed to each editor call along with the callback.
    QObject asker;
};

// An item as typed is refused with the reason before the store is asked; one that can be
// kept makes the ledger when there is none yet.
TEST_F(ItemListEditorTest, AnItemThatCannotBeKeptIsRefusedWithItsReasonAndAGoodOneIsStored) {
    // Each case is typed input and the exact error the user must see.
    const struct {
        Item typed;
        QString said;
    } refused[] = {
        {item(QStringLiteral("  "), QStringLiteral("420"), LineTax::Reduced),
         QStringLiteral("名称を入力してください。")},
        {item(QStringLiteral("食パン"), QStringLiteral("四百"), LineTax::Reduced),
         QStringLiteral("単価「四百」が数ではありません。")},
        {item(QStringLiteral("食パン"), QStringLiteral("12345678901"), LineTax::Reduced),
         QStringLiteral("単価「12345678901」が長すぎます（10 文字まで）。")},
        {item(QStringLiteral("ギフト箱（大きいサイズ・リボン付き）"), QStringLiteral("330"),
              LineTax::Standard),
         QStringLiteral("名称が長すぎます（全角 16 文字、半角 32 文字まで）。")},
        {item(QStringLiteral("食パン😀"), QStringLiteral("420"), LineTax::Reduced),
         QStringLiteral("名称に使えない文字「😀」があります。")},
    };
    // Each refusal shows one error notice and reports false through the callback.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.said.toStdString());
        prompter.expectNotice(c.said, MessageIcon::Error, kTitle);
        EXPECT_FALSE(save(0, c.typed));
    }
    // The refusals never reached the store: no ledger file was made.
    EXPECT_FALSE(QFileInfo::exists(folder.path()));

    // The name's surrounding spaces are trimmed before storing, so it is kept as 食パン.
    EXPECT_TRUE(save(
        0, item(QStringLiteral(" 食パン "), QStringLiteral("420"), LineTax::Reduced, QStringLiteral("B01"))));
    const std::vector<StoredItem> items = load();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].item.name, QStringLiteral("食パン"));
    EXPECT_EQ(items[0].item.code, QStringLiteral("B01"));
    EXPECT_EQ(items[0].changedBy, QStringLiteral("hanako"));

    // A second item of the same name is the store's to refuse, and said.
    prompter.expectNotice(
        QStringLiteral("品目を保存できませんでした。\n理由: 品目「食パン」はすでにあります。"),
        MessageIcon::Error, kTitle);
    // This one passes the editor's own checks and is refused by the store; the store's reason
    // follows the editor's own sentence.
    EXPECT_FALSE(save(0, item(QStringLiteral("食パン"), QStringLiteral("400"), LineTax::Reduced)));

    // Saving with the stored id updates that item instead of adding a second one.
    EXPECT_TRUE(save(items[0].id, item(QStringLiteral("食パン"), QStringLiteral("440"), LineTax::Reduced)));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("食パン 440 reduced")});
}

TEST_F(ItemListEditorTest, RetiringAsksFirstAndOnlyYesRetires) {
    ASSERT_TRUE(save(0, item(QStringLiteral("ギフト箱"), QStringLiteral("330"), LineTax::Standard)));
    const StoredItem gift = load().at(0);
    const QString question =
        QStringLiteral("品目「ギフト箱」を廃止しますか？\n廃止した品目は候補に出なくなります。"
                       "発行済みの書類はそのままです。");
    // No comes first, so the item is still active when Yes is asked; each round expects the same
    // question.
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        prompter.expect(question, MessageIcon::Question, MessageButtons::YesNo, answer, kTitle);
        std::optional<bool> retired;
        editor.retire(gift, &asker, [&](bool done) { retired = done; });
        worker.finish();
        // The callback gets true only when the answer was Yes.
        EXPECT_EQ(retired, answer == MessageAnswer::Yes);
    }
    EXPECT_EQ(stored(), QStringList{QStringLiteral("ギフト箱 330 standard retired")});
    // load() lists only active items, so the retired gift box is gone from it.
    EXPECT_TRUE(load().empty());
}

// A file with a refused row names it and takes the others only when the user agrees; the
// file imports whole, and a second import of it adds nothing twice.
TEST_F(ItemListEditorTest, ARefusedRowIsNamedAndTheOthersAreTakenOnlyWhenTheUserAgrees) {
    // The bread is stored at 400 so the import's row can update it.
    ASSERT_TRUE(save(0, item(QStringLiteral("食パン"), QStringLiteral("400"), LineTax::Reduced)));
    // Row 3 counting the heading as row 1 has a tax mark that is not one of the three allowed,
    // leaving one row to take.
    const QString bad = writeFile("名称,単価,税区分\n食パン,420,軽減\nギフト箱,330,10%\n");
    const QString question =
        QStringLiteral("取り込めない行があります。\nファイル: ") + bad +
        QStringLiteral("\n3 行目: 税区分「10%」は「標準」「軽減」「対象外」のどれかにしてください。\n\n"
                       "残りの 1 行を取り込みますか？");
    // Answering No takes nothing: the callback gets false and the bread stays at 400.
    prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No, kTitle);
    EXPECT_EQ(importFile(bad), false);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("食パン 400 reduced")});
    prompter.expect(question, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes, kTitle);
    prompter.expectNotice(QStringLiteral("品目を 0 件加え、1 件を更新しました。"), MessageIcon::Information,
                          kTitle);
    // Answering Yes takes the one good row, which updates the existing bread: 0 added, 1 updated.
    EXPECT_EQ(importFile(bad), true);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("食パン 420 reduced")});

    // With no row left to take, an error notice is shown instead of a question, and the callback
    // gets false.
    const QString none = writeFile("名称,単価,税区分\n,420,軽減\n");
    prompter.expectNotice(QStringLiteral("取り込める行がありません。何も取り込みませんでした。\nファイル: ") +
                              none + QStringLiteral("\n2 行目: 名称がありません。"),
                          MessageIcon::Error, kTitle);
    EXPECT_EQ(importFile(none), false);

    // A leading UTF-8 byte order mark before the heading is accepted; the bread exists and the
    // gift box is new.
    const QString good = writeFile("\xEF\xBB\xBF名称,単価,税区分\n食パン,420,軽減\nギフト箱,330,標準\n");
    prompter.expectNotice(QStringLiteral("品目を 1 件加え、1 件を更新しました。"), MessageIcon::Information,
                          kTitle);
    EXPECT_EQ(importFile(good), true);
    // Importing the same file again adds nothing: both names exist, so both rows count as updates
    // even though their values are unchanged.
    prompter.expectNotice(QStringLiteral("品目を 0 件加え、2 件を更新しました。"), MessageIcon::Information,
                          kTitle);
    EXPECT_EQ(importFile(good), true);
    EXPECT_EQ(stored(),
              (QStringList{QStringLiteral("ギフト箱 330 standard"), QStringLiteral("食パン 420 reduced")}));
}

// Choosing an item fills 名称 and 単価, and its mark under today's rules only: the
// program's own rules have no reduced rate, and the line's mark stays as it was.
TEST(ItemOffers, ChoosingAnItemFillsTheLineAndItsMarkOnlyUnderTodaysRules) {
    // Two stored items with ids 1 and 2; offers() returns indexes into items(), not ids.
    const ledger::ItemOffers offers(
        {{1, item(QStringLiteral("食パン"), QStringLiteral("420"), LineTax::Reduced), {}, {}},
         {2,
          item(QStringLiteral("ギフト箱"), QStringLiteral("330"), LineTax::Standard, QStringLiteral("G1")),
          {},
          {}}});
    // "食" matches the first item's name.
    ASSERT_EQ(offers.offers(QStringLiteral("食"), 10), std::vector<int>{0});
    // "g1" finds the item whose code is G1, so matching the code ignores case.
    ASSERT_EQ(offers.offers(QStringLiteral("g1"), 10), std::vector<int>{1});
    // The offer's text separates name, price with 円 and tax mark by full-width spaces.
    EXPECT_EQ(ledger::ItemOffers::offerText(offers.items()[0].item), QStringLiteral("食パン　420円　軽減"));

    const struct {
        slip::TaxRules rules;
        LineTax before;
        LineTax after;
    } cases[] = {
        {slip::TaxRules::Current, LineTax::NonTaxable, LineTax::Reduced},
        {slip::TaxRules::Seed, LineTax::NonTaxable, LineTax::NonTaxable},
        {slip::TaxRules::Seed, LineTax::Standard, LineTax::Standard},
    };
    for (const auto& c : cases) {
        slip::Slip slip;
        slip.setLineTax(3, c.before);
        ledger::ItemOffers::fillLine(slip, 3, offers.items()[0].item, c.rules);
        EXPECT_EQ(slip.text(slip::名称(3)), QStringLiteral("食パン"));
        EXPECT_EQ(slip.text(slip::単価(3)), QStringLiteral("420"));
        EXPECT_EQ(slip.lineTax(3), c.after);
        EXPECT_TRUE(slip.text(slip::名称(2)).isEmpty());
    }
}

} // namespace
