#pragma once

#include "accounts/PaymentRecord.h"
#include "ledger/Customer.h"
#include "ledger/LedgerEntry.h"
#include "ledger/LedgerStore.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace accountstest {

// A café buying bread (8 %) and renting equipment (10 %), closing at the month's end and
// paying at the end of the month after.
inline ledger::Customer mimosa() {
    ledger::Customer customer;
    customer.name = QStringLiteral("喫茶ミモザ");
    customer.honorific = QStringLiteral("御中");
    customer.closing = ledger::ClosingDay::monthEnd();
    customer.terms = ledger::PaymentTerms::inMonth(1, 0);
    return customer;
}

struct Delivery {
    QDate date;
    qint64 bread;  // taxable at 8 %
    qint64 rental; // taxable at 10 %
};

// A delivery note as the ledger records one issued tax-exclusive: each rate's tax
// rounded half up on the note.
inline ledger::IssueRecord deliveryNote(const QString& party, const Delivery& delivery,
                                        const QString& number) {
    ledger::IssueRecord record;
    record.issuedAt = QDateTime(delivery.date, QTime(9, 0), Qt::UTC);
    record.issuedDate = delivery.date;
    record.kind = documents::DocumentKind::DeliveryNote;
    record.slipDate = delivery.date;
    record.slipDateText = delivery.date.toString(Qt::ISODate);
    record.slipNumber = number;
    record.party = party;
    record.honorific = QStringLiteral("御中");
    qint64 total = 0;
    for (const auto& [rate, taxable] : {std::pair{10, delivery.rental}, std::pair{8, delivery.bread}}) {
        if (taxable == 0)
            continue;
        const qint64 tax = std::llround(taxable * rate / 100.0);
        record.rates.push_back({QString::number(rate), taxable, tax});
        total += taxable + tax;
    }
    record.total = total;
    record.rules = QStringLiteral("current");
    record.slipFile = number.toUtf8();
    record.pdf = "%PDF-1.4 " + number.toUtf8();
    return record;
}

// October: one delivery of ¥48,500 of bread, ¥52,380 with its tax.
inline const std::vector<Delivery>& october() {
    static const std::vector<Delivery> deliveries{{QDate(2026, 10, 15), 48500, 0}};
    return deliveries;
}

// November: eight deliveries whose taxes, rounded on each note, add up to ¥1,945 at 8 %
// and ¥810 at 10 %, where the month's totals (¥24,325 and ¥8,114) come to ¥1,946 and ¥811.
inline const std::vector<Delivery>& november() {
    static const std::vector<Delivery> deliveries{
        {QDate(2026, 11, 2), 3130, 0},  {QDate(2026, 11, 5), 2860, 1154},
        {QDate(2026, 11, 9), 4215, 0},  {QDate(2026, 11, 12), 3130, 2354},
        {QDate(2026, 11, 16), 1980, 0}, {QDate(2026, 11, 19), 2645, 1154},
        {QDate(2026, 11, 23), 3505, 0}, {QDate(2026, 11, 27), 2860, 3452},
    };
    return deliveries;
}

inline void record(ledger::LedgerStore& store, const ledger::IssueRecord& record) {
    const platform::Result<ledger::Recorded> recorded = store.append(record);
    ASSERT_TRUE(recorded.ok()) << recorded.reason().toStdString();
}

inline void recordDeliveries(ledger::LedgerStore& store, const QString& party,
                             const std::vector<Delivery>& days, const QString& prefix) {
    int n = 0;
    for (const Delivery& delivery : days)
        record(store, deliveryNote(party, delivery, prefix + QString::number(++n)));
}

// ¥50,000 received on 11/28, the bank's ¥660 fee deducted.
inline accounts::PaymentRecord novemberPayment(const QString& party) {
    accounts::PaymentRecord payment;
    payment.date = QDate(2026, 11, 28);
    payment.party = party;
    payment.amount = 50000;
    payment.fee = 660;
    return payment;
}

} // namespace accountstest
