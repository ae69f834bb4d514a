/*
 * Checks items as typed and passes each change of the 品目 list to the store through the ledger's
 * worker. Each worker task builds its own ItemCatalogue over the store's rows, stamped with the
 * account given at construction. What went wrong is told to the user through the prompter under
 * the 品目 title before the caller's callback runs. The caller is then left only with an item list
 * or a yes/no. save and importFile refuse bad input before any store work is queued.
 */
#include "ledger/ItemListEditor.h"

#include "calc/NumberSyntax.h"
#include "ledger/ImportFileChoice.h"
#include "ledger/LedgerWorker.h"
#include "platform/Cp932Codec.h"
#include "platform/Prompter.h"

namespace ledger {

namespace {

using platform::MessageIcon;

// Title of every message box this editor shows, so all of them read as coming from the 品目 window.
const QString kTitle = QStringLiteral("品目");

} // namespace

ItemListEditor::ItemListEditor(LedgerWorker& worker, platform::Prompter& prompter,
                               platform::FileDialogs& dialogs, QString account)
    : worker_(worker), prompter_(prompter), dialogs_(dialogs), account_(std::move(account)) {}

// The checks run in order and the first failure is the one reported. Lengths are CP932 byte
// counts, so a full-width character counts as two. That is why 16 full-width or 32 half-width
// characters fit the same 名称1 limit.
QString ItemListEditor::problem(const Item& item) {
    using platform::Cp932Codec;
    // A name of only spaces is refused here even though problem itself does not trim; save trims
    // before calling it.
    if (item.name.trimmed().isEmpty())
        return QStringLiteral("名称を入力してください。");
    // A character with no CP932 encoding is named in the message, so the user can find it in the
    // name.
    if (const QString bad = Cp932Codec::firstUnencodable(item.name); !bad.isEmpty())
        return QStringLiteral("名称に使えない文字「%1」があります。").arg(bad);
    if (Cp932Codec::byteLength(item.name) > slip::maxLength(slip::SlipField::名称1))
        return QStringLiteral("名称が長すぎます（全角 16 文字、半角 32 文字まで）。");
    // The price must pass calc::isNumber before its length is checked, so a long non-number is
    // reported as not a number.
    if (!calc::isNumber(item.unitPrice))
        return QStringLiteral("単価「%1」が数ではありません。").arg(item.unitPrice);
    if (Cp932Codec::byteLength(item.unitPrice) > slip::maxLength(slip::SlipField::単価1))
        return QStringLiteral("単価「%1」が長すぎます（10 文字まで）。").arg(item.unitPrice);
    // The code is held to the same byte limit as the name field.
    if (Cp932Codec::byteLength(item.code) > slip::maxLength(slip::SlipField::名称1))
        return QStringLiteral("コードが長すぎます（半角 32 文字まで）。");
    return {};
}

void ItemListEditor::tell(const QString& text, bool error) {
    prompter_.tell(text, error ? MessageIcon::Error : MessageIcon::Information, kTitle);
}

// Lists only the items not retired, since list() is called with its default.
void ItemListEditor::load(QObject* asker, std::function<void(std::vector<StoredItem>)> done) {
    worker_.edit<std::vector<StoredItem>>(
        [account = account_](LedgerStore& store) { return ItemCatalogue(store.rows(), account).list(); },
        asker,
        [this, done = std::move(done)](platform::Result<std::vector<StoredItem>> items) {
            // On failure the callback still runs, with an empty list. The caller cannot tell an
            // empty catalogue from a failed read except by the message already shown.
            if (!items) {
                tell(QStringLiteral("品目を読めません。\n理由: ") + items.reason());
                done({});
                return;
            }
            done(std::move(*items));
        });
}

// Trims all three fields first, so what is checked and what is stored are the trimmed values. Only
// after problem finds nothing is the worker given the change.
void ItemListEditor::save(qint64 id, const Item& typed, QObject* asker, std::function<void(bool)> done) {
    Item item = typed;
    item.name = item.name.trimmed();
    item.unitPrice = item.unitPrice.trimmed();
    item.code = item.code.trimmed();
    if (const QString said = problem(item); !said.isEmpty()) {
        tell(said);
        done(false);
        return;
    }
    worker_.edit<qint64>(
        [account = account_, id, item](LedgerStore& store) -> platform::Result<qint64> {
            ItemCatalogue items(store.rows(), account);
            // Id 0 means a new item; any other id is taken as an existing item's number.
            if (id == 0)
                return items.add(item);
            // update gives no value, so its failure is carried over into the qint64 result and its
            // success returns the same id. The callback then sees one shape for both paths.
            if (const platform::Result<> changed = items.update(id, item); !changed)
                return platform::Failure{changed.reason()};
            return id;
        },
        asker,
        [this, done = std::move(done)](platform::Result<qint64> kept) {
            if (!kept)
                tell(QStringLiteral("品目を保存できませんでした。\n理由: ") + kept.reason());
            // done gets only whether the item was kept; the new item's number from add is not
            // passed on.
            done(kept.ok());
        });
}

void ItemListEditor::retire(const StoredItem& stored, QObject* asker, std::function<void(bool)> done) {
    const QString question = QStringLiteral("品目「%1」を廃止しますか？\n廃止した品目は候補に出なくなります。"
                                            "発行済みの書類はそのままです。")
                                 .arg(stored.item.name);
    // Any answer but Yes leaves the store untouched and reports false without a message.
    if (prompter_.ask(question, MessageIcon::Question, platform::MessageButtons::YesNo, kTitle) !=
        platform::MessageAnswer::Yes) {
        done(false);
        return;
    }
    worker_.edit<bool>(
        [account = account_, id = stored.id](LedgerStore& store) -> platform::Result<bool> {
            if (const platform::Result<> retired = ItemCatalogue(store.rows(), account).retire(id); !retired)
                return platform::Failure{retired.reason()};
            return true;
        },
        asker,
        [this, done = std::move(done)](platform::Result<bool> retired) {
            if (!retired)
                tell(QStringLiteral("品目を廃止できませんでした。\n理由: ") + retired.reason());
            done(retired.ok());
        });
}

void ItemListEditor::importFile(QObject* asker, std::function<void(bool)> done) {
    std::optional<std::vector<Item>> rows =
        chosenImportRows<Item>(dialogs_, prompter_, QStringLiteral("品目の取り込み"), kTitle, readItemFile);
    // When the file choice yields no rows, nothing is sent to the worker and done(false) runs.
    if (!rows) {
        done(false);
        return;
    }
    worker_.edit<ImportedItems>(
        [account = account_, rows = std::move(*rows)](LedgerStore& store) {
            // The whole file goes to importItems in one worker task, so a failure on any row
            // leaves no row taken. The failure message says as much.
            return ItemCatalogue(store.rows(), account).importItems(rows);
        },
        asker,
        [this, done = std::move(done)](platform::Result<ImportedItems> imported) {
            if (!imported) {
                tell(QStringLiteral("取り込めませんでした。何も取り込んでいません。\n理由: ") +
                     imported.reason());
                done(false);
                return;
            }
            // The success message gives the added and updated counts from ImportedItems;
            // done(true) follows even when both are zero.
            tell(QStringLiteral("品目を %1 件加え、%2 件を更新しました。")
                     .arg(QString::number(imported->added), QString::number(imported->changed)),
                 false);
            done(true);
        });
}

} // namespace ledger
