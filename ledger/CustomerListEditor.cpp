/*
 * Drives the customer window. What was typed is checked on the calling side, and then each store
 * access runs as a job on the LedgerWorker. Each job builds a fresh CustomerList on its store,
 * with the account copied into the job. Results come back through the worker to a callback that
 * first tells the user of any failure and then calls done, so the window learns only success or
 * the data. Retiring asks the user before any job is queued, and importing lets the user pick a
 * file before its rows go to the store.
 */
#include "ledger/CustomerListEditor.h"

#include "ledger/ImportFileChoice.h"
#include "ledger/LedgerWorker.h"
#include "platform/Cp932Codec.h"
#include "platform/Prompter.h"
#include "slip/Slip.h"

#include <QSet>

namespace ledger {

namespace {

using platform::MessageIcon;

const QString kTitle = QStringLiteral("取引先");
// The count passed to store.counterparties when the ledger's counterparties are read.
constexpr int kCounterpartiesRead = 1000;

} // namespace

CustomerListEditor::CustomerListEditor(LedgerWorker& worker, platform::Prompter& prompter,
                                       platform::FileDialogs& dialogs, QString account)
    : worker_(worker), prompter_(prompter), dialogs_(dialogs), account_(std::move(account)) {}

// Text fields are trimmed before any check, so a name of only spaces counts as empty. Checks run
// in the order name, honorific, closing, terms, and the first failure is the one reported. The
// customer gets its closing and terms only after both parse.
platform::Result<Customer> CustomerListEditor::read(const TypedCustomer& typed) {
    using platform::Cp932Codec;
    Customer customer;
    customer.name = typed.name.trimmed();
    customer.honorific = typed.honorific.trimmed();
    customer.email = typed.email.trimmed();
    customer.note = typed.note.trimmed();
    if (customer.name.isEmpty())
        return platform::Failure{QStringLiteral("名称を入力してください。")};
    // Name and honorific must encode in CP932 and fit the slip's field in bytes. In CP932 a
    // full-width character takes two bytes, so the 30 the message names allows 15 of them.
    if (const QString bad = Cp932Codec::firstUnencodable(customer.name); !bad.isEmpty())
        return platform::Failure{QStringLiteral("名称に使えない文字「%1」があります。").arg(bad)};
    if (Cp932Codec::byteLength(customer.name) > slip::maxLength(slip::SlipField::発行先))
        return platform::Failure{QStringLiteral("名称が長すぎます（全角 15 文字、半角 30 文字まで）。")};
    if (const QString bad = Cp932Codec::firstUnencodable(customer.honorific); !bad.isEmpty())
        return platform::Failure{QStringLiteral("敬称に使えない文字「%1」があります。").arg(bad)};
    if (Cp932Codec::byteLength(customer.honorific) > slip::maxLength(slip::SlipField::敬称))
        return platform::Failure{QStringLiteral("敬称が長すぎます（全角 2 文字、半角 4 文字まで）。")};
    // The typed closing and terms go to the parsers untrimmed, and their reasons are passed on
    // unchanged as the whole message.
    const platform::Result<ClosingDay> closing = ClosingDay::parse(typed.closing);
    if (!closing)
        return platform::Failure{closing.reason()};
    const platform::Result<PaymentTerms> terms = PaymentTerms::parse(typed.terms);
    if (!terms)
        return platform::Failure{terms.reason()};
    customer.closing = *closing;
    customer.terms = *terms;
    return customer;
}

// The inverse of read for the window's boxes: closing and terms become the text their parse reads
// back.
TypedCustomer CustomerListEditor::typed(const Customer& customer) {
    return {customer.name,         customer.honorific, customer.closing.text(),
            customer.terms.text(), customer.email,     customer.note};
}

void CustomerListEditor::tell(const QString& text, bool error) {
    prompter_.tell(text, error ? MessageIcon::Error : MessageIcon::Information, kTitle);
}

// A failed read is told to the user and done still runs, with an empty list, so the window is
// never left waiting.
void CustomerListEditor::load(QObject* asker, std::function<void(std::vector<StoredCustomer>)> done) {
    worker_.edit<std::vector<StoredCustomer>>(
        [account = account_](LedgerStore& store) { return CustomerList(store.rows(), account).list(); },
        asker,
        [this, done = std::move(done)](platform::Result<std::vector<StoredCustomer>> customers) {
            if (!customers) {
                tell(QStringLiteral("取引先を読めません。\n理由: ") + customers.reason());
                done({});
                return;
            }
            done(std::move(*customers));
        });
}

// Runs both reads in one job and drops every counterparty whose name exactly matches a kept
// customer. list() leaves out retired customers, so a counterparty named like a retired one is
// offered again.
void CustomerListEditor::counterparties(QObject* asker, std::function<void(std::vector<Counterparty>)> done) {
    worker_.edit<std::vector<Counterparty>>(
        [account = account_](LedgerStore& store) -> platform::Result<std::vector<Counterparty>> {
            const auto parties = store.counterparties(kCounterpartiesRead);
            if (!parties)
                return platform::Failure{parties.reason()};
            const auto customers = CustomerList(store.rows(), account).list();
            if (!customers)
                return platform::Failure{customers.reason()};
            QSet<QString> kept;
            for (const StoredCustomer& stored : *customers)
                kept.insert(stored.customer.name);
            std::vector<Counterparty> others;
            for (const Counterparty& party : *parties)
                if (!kept.contains(party.name))
                    others.push_back(party);
            return others;
        },
        asker,
        [done = std::move(done)](platform::Result<std::vector<Counterparty>> parties) {
            // The window still edits its customers when the ledger's names cannot be read.
            done(parties ? std::move(*parties) : std::vector<Counterparty>{});
        });
}

// read runs before any job, so a refused entry never reaches the worker. The checked customer is
// copied into the job.
void CustomerListEditor::save(qint64 id, const TypedCustomer& typed, QObject* asker,
                              std::function<void(bool)> done) {
    const platform::Result<Customer> customer = read(typed);
    if (!customer) {
        tell(customer.reason());
        done(false);
        return;
    }
    worker_.edit<qint64>(
        [account = account_, id, customer = *customer](LedgerStore& store) -> platform::Result<qint64> {
            CustomerList customers(store.rows(), account);
            // id 0 adds and yields the new number. Any other id updates and yields that same id,
            // so both paths share one result type.
            if (id == 0)
                return customers.add(customer);
            if (const platform::Result<> changed = customers.update(id, customer); !changed)
                return platform::Failure{changed.reason()};
            return id;
        },
        asker,
        [this, done = std::move(done)](platform::Result<qint64> kept) {
            if (!kept)
                tell(QStringLiteral("取引先を保存できませんでした。\n理由: ") + kept.reason());
            done(kept.ok());
        });
}

void CustomerListEditor::retire(const StoredCustomer& stored, QObject* asker,
                                std::function<void(bool)> done) {
    const QString question =
        QStringLiteral("取引先「%1」を廃止しますか？\n廃止した取引先は候補に出なくなります。"
                       "発行済みの書類はそのままです。")
            .arg(stored.customer.name);
    // Any answer but Yes ends with done(false) and leaves the store untouched.
    if (prompter_.ask(question, MessageIcon::Question, platform::MessageButtons::YesNo, kTitle) !=
        platform::MessageAnswer::Yes) {
        done(false);
        return;
    }
    // The job's bool only carries success; a failed retire comes back as the failure's reason.
    worker_.edit<bool>(
        [account = account_, id = stored.id](LedgerStore& store) -> platform::Result<bool> {
            if (const platform::Result<> retired = CustomerList(store.rows(), account).retire(id); !retired)
                return platform::Failure{retired.reason()};
            return true;
        },
        asker,
        [this, done = std::move(done)](platform::Result<bool> retired) {
            if (!retired)
                tell(QStringLiteral("取引先を廃止できませんでした。\n理由: ") + retired.reason());
            done(retired.ok());
        });
}

// When chosenImportRows gives no rows, the method ends with done(false) before any job. Otherwise
// all rows go to importCustomers in one job, and a failure is told as nothing imported. On success
// the user hears how many were added and changed, shown as information rather than as an error.
void CustomerListEditor::importFile(QObject* asker, std::function<void(bool)> done) {
    std::optional<std::vector<Customer>> rows = chosenImportRows<Customer>(
        dialogs_, prompter_, QStringLiteral("取引先の取り込み"), kTitle, readCustomerFile);
    if (!rows) {
        done(false);
        return;
    }
    worker_.edit<ImportedCustomers>(
        [account = account_, rows = std::move(*rows)](LedgerStore& store) {
            return CustomerList(store.rows(), account).importCustomers(rows);
        },
        asker,
        [this, done = std::move(done)](platform::Result<ImportedCustomers> imported) {
            if (!imported) {
                tell(QStringLiteral("取り込めませんでした。何も取り込んでいません。\n理由: ") +
                     imported.reason());
                done(false);
                return;
            }
            tell(QStringLiteral("取引先を %1 件加え、%2 件を更新しました。")
                     .arg(QString::number(imported->added), QString::number(imported->changed)),
                 false);
            done(true);
        });
}

} // namespace ledger
