/*
 * Keeps the details of a received payment that the ledger's columns do not hold, as a compact JSON
 * object, and reads them back. refusal checks a payment before it is recorded. issueRecord builds
 * the ledger entry with stored() as its slip file. of rebuilds a PaymentRecord from an entry's
 * columns and that JSON.
 */
#include "accounts/PaymentRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace accounts {

namespace {

// The stored record's first key says what it is, so that a record is never read as another.
const QString kType = QStringLiteral("perido-payment");

} // namespace

QStringList PaymentRecord::ways() {
    return {QStringLiteral("振込"), QStringLiteral("現金"), QStringLiteral("手形"), QStringLiteral("相殺"),
            QStringLiteral("その他")};
}

// The checks run in this order, and only the first failure is reported.
std::optional<QString> PaymentRecord::refusal() const {
    if (party.trimmed().isEmpty())
        return QStringLiteral("入金した取引先を指定してください。");
    if (!date.isValid())
        return QStringLiteral("入金の日付を指定してください。");
    if (amount < 1)
        return QStringLiteral("入金額は 1 円以上です。");
    if (fee < 0)
        return QStringLiteral("振込手数料は 0 円以上です。");
    if (!ways().contains(how))
        return QStringLiteral("入金の方法「%1」はありません。振込、現金、手形、相殺、その他のいずれかです。")
            .arg(how);
    return std::nullopt;
}

QByteArray PaymentRecord::stored() const {
    // Fee, how and note are always written; invoice only when it is set, so of can tell no invoice
    // from one.
    QJsonObject object{{QStringLiteral("type"), kType},
                       {QStringLiteral("fee"), fee},
                       {QStringLiteral("how"), how},
                       {QStringLiteral("note"), note}};
    if (invoice)
        object.insert(QStringLiteral("invoice"), *invoice);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

ledger::IssueRecord PaymentRecord::issueRecord(const QDateTime& now) const {
    ledger::IssueRecord record;
    record.issuedAt = now.toUTC();
    record.issuedDate = now.toLocalTime().date();
    record.kind = documents::DocumentKind::PaymentReceived;
    record.slipDate = date;
    record.slipDateText = date.toString(Qt::ISODate);
    // party is trimmed here as refusal tests it, so surrounding spaces do not reach the entry's
    // party column.
    record.party = party.trimmed();
    record.honorific = honorific;
    record.total = amount;
    record.nonTaxable = 0;
    // A payment is recorded under today's rules only, like a monthly invoice.
    record.rules = QStringLiteral("current");
    record.slipFile = stored();
    return record;
}

platform::Result<PaymentRecord> PaymentRecord::of(const ledger::LedgerEntry& entry,
                                                  const QByteArray& stored) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored, &error);
    const QJsonObject object = document.object();
    // A parse error, a missing or different type, or an entry without slip date or total all give
    // one failure naming the entry's id.
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("type")).toString() != kType ||
        !entry.slipDate || !entry.total)
        return platform::Failure{
            QStringLiteral("発行記録 %1 の入金の記録が読めません。").arg(QString::number(entry.id))};
    PaymentRecord payment;
    payment.date = *entry.slipDate;
    payment.party = entry.party;
    payment.honorific = entry.honorific;
    payment.amount = *entry.total;
    // toInteger gives 0 for a missing or non-numeric fee, and toString gives an empty how or note
    // when the key is absent.
    payment.fee = object.value(QStringLiteral("fee")).toInteger();
    payment.how = object.value(QStringLiteral("how")).toString();
    payment.note = object.value(QStringLiteral("note")).toString();
    if (object.contains(QStringLiteral("invoice")))
        payment.invoice = object.value(QStringLiteral("invoice")).toInteger();
    return payment;
}

} // namespace accounts
