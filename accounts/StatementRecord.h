#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <vector>

namespace accounts {

// What a month's invoice keeps beside the entry's own columns (closing date as the slip
// date, the customer, this month's purchases as the amount, the rates): the period, the
// due date, the figures carried from the month before and the delivery notes it covers,
// stored as the entry's slip file so that the chain's hash covers them. A void of the
// invoice frees the notes it names.
struct StatementRecord {
    QDate periodStart;
    QDate closing;
    QDate due;
    qint64 previousBilled = 0;
    qint64 received = 0;
    qint64 carriedForward = 0;
    qint64 billed = 0;
    std::vector<qint64> notes; // the delivery notes' entries

    QByteArray stored() const;
    static platform::Result<StatementRecord> read(qint64 entry, const QByteArray& stored);
};

} // namespace accounts
