// The 取引先 window's behaviour without its widgets: what the boxes make, and a customer
// made from a counterparty of the ledger.
#include "ledger/CustomerListEditor.h"
#include "ledger/LedgerWorker.h"
#include "tests/ledger/LedgerTestSupport.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedPrompter.h"

#include <optional>

namespace {

using ledger::CustomerListEditor;
using ledger::TypedCustomer;
using platform::MessageIcon;

// Each case passes the texts as typed to the static read; an empty refused means read must
// succeed, and then the name, closing and terms are checked, while a refusal's wording is compared
// exactly. The second case shows full-width 「３０日後」 coming back as 「30日後」.
TEST(CustomerListEditor, TheBoxesMakeACustomerOrSayWhyNot) {
    const struct {
        TypedCustomer typed;
        QString refused; // empty when taken
        QString closing;
        QString terms;
    } cases[] = {
        {{" 喫茶ミモザ ", "様", "20日", "翌月末", "", ""}, {}, "20日", "翌月末"},
        {{"ミモザ商事", "御中", "末日", "３０日後", "", ""}, {}, "末日", "30日後"},
        {{"  ", "様", "末日", "翌月末", "", ""}, "名称を入力してください。", {}, {}},
        {{"株式会社ミモザ商事ホールディングス", "御中", "末日", "翌月末", "", ""},
         "名称が長すぎます（全角 15 文字、半角 30 文字まで）。",
         {},
         {}},
        {{"ミモザ", "御中様", "末日", "翌月末", "", ""},
         "敬称が長すぎます（全角 2 文字、半角 4 文字まで）。",
         {},
         {}},
        {{"ミモザ", "様", "31", "翌月末", "", ""},
         "締日「31」は 1 から 28 までの日か「末日」で入力してください。",
         {},
         {}},
        {{"ミモザ", "様", "末日", "来月", "", ""},
         "支払条件「来月」が読めません。「翌月末」「翌々月10日」「30日後」のように入力してください。",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.name.toStdString());
        const platform::Result<ledger::Customer> read = CustomerListEditor::read(c.typed);
        EXPECT_EQ(read.ok(), c.refused.isEmpty());
        if (!read) {
            EXPECT_EQ(read.reason(), c.refused);
            continue;
        }
        // The name is expected trimmed, so " 喫茶ミモザ " comes back as "喫茶ミモザ" without its spaces.
        EXPECT_EQ(read->name, c.typed.name.trimmed());
        EXPECT_EQ(read->closing.text(), c.closing);
        EXPECT_EQ(read->terms.text(), c.terms);
    }
}

// The ledger's counterparties that are no customer yet are offered; one made a customer
// is offered no more.
TEST(CustomerListEditor, ACounterpartyMadeACustomerIsOfferedNoMore) {
    ledgertest::LedgerFolder folder;
    {
        // The store lives in its own block, so it is gone before the worker opens the same folder.
        ledger::SqliteLedgerStore store(folder.path());
        ASSERT_TRUE(store.open(ledger::LedgerStore::Access::Record).ok());
        ASSERT_TRUE(store.append(ledgertest::issue(QStringLiteral("喫茶ミモザ"), "2026-03-05", 5500)).ok());
        ASSERT_TRUE(store.append(ledgertest::issue(QStringLiteral("山田工務店"), "2026-04-10", 33000)).ok());
    }
    testsupport::ScriptedPrompter prompter;
    testsupport::ScriptedFileDialogs dialogs;
    ledger::LedgerWorker worker({QString(), folder.path()});
    CustomerListEditor editor(worker, prompter, dialogs, QStringLiteral("hanako"));
    QObject asker;
    // Each call asks the editor for counterparties and joins each name with its honorific; names
    // is returned only after worker.finish(), by which point the test expects the callback to have
    // run.
    const auto offered = [&] {
        QStringList names;
        editor.counterparties(&asker, [&](std::vector<ledger::Counterparty> parties) {
            for (const ledger::Counterparty& party : parties)
                names << party.name + QLatin1Char(' ') + party.honorific;
        });
        worker.finish();
        return names;
    };
    // Both issued parties are offered with 御中, 山田工務店 first although it was issued later.
    EXPECT_EQ(offered(), QStringList({"山田工務店 御中", "喫茶ミモザ 御中"}));

    ledger::Customer yamada;
    yamada.name = QStringLiteral("山田工務店");
    yamada.honorific = QStringLiteral("御中");
    // typed turns a stored customer back into box texts; only the terms are changed before saving.
    TypedCustomer typed = CustomerListEditor::typed(yamada);
    typed.terms = QStringLiteral("翌々月10日");
    // An optional, so that a callback that never ran stays apart from one that reported false.
    std::optional<bool> kept;
    editor.save(0, typed, &asker, [&](bool done) { kept = done; });
    worker.finish();
    EXPECT_EQ(kept, true);
    // Once saved as a customer, 山田工務店 is no longer offered.
    EXPECT_EQ(offered(), QStringList({"喫茶ミモザ 御中"}));

    std::vector<ledger::StoredCustomer> customers;
    editor.load(&asker, [&](std::vector<ledger::StoredCustomer> read) { customers = std::move(read); });
    worker.finish();
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0].customer.terms.text(), QStringLiteral("翌々月10日"));
    // changedBy holds the user name given to the editor's constructor.
    EXPECT_EQ(customers[0].changedBy, QStringLiteral("hanako"));

    // The same name twice is the store's to refuse, and said.
    prompter.expectNotice(
        QStringLiteral("取引先を保存できませんでした。\n理由: 取引先「山田工務店」はすでにあります。"),
        MessageIcon::Error, QStringLiteral("取引先"));
    // The same typed customer saved again is refused; the prompter was told to expect a notice
    // that joins a fixed lead with the store's reason.
    editor.save(0, typed, &asker, [&](bool done) { kept = done; });
    worker.finish();
    EXPECT_EQ(kept, false);
}

} // namespace
