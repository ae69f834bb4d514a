/*
 * Serialises a StatementRecord to compact JSON and parses it back. stored() writes the dates as
 * ISO text, the amounts as numbers and the notes' entries as an array, all under a type tag.
 * read() checks that tag and the closing date before it fills in the rest.
 */
#include "accounts/StatementRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace accounts {

namespace {

// read() refuses any object whose type is not exactly this text.
const QString kType = QStringLiteral("perido-statement");

} // namespace

QByteArray StatementRecord::stored() const {
    QJsonArray covered;
    for (const qint64 note : notes)
        covered.append(note);
    const QJsonObject object{{QStringLiteral("type"), kType},
                             {QStringLiteral("periodStart"), periodStart.toString(Qt::ISODate)},
                             {QStringLiteral("closing"), closing.toString(Qt::ISODate)},
                             {QStringLiteral("due"), due.toString(Qt::ISODate)},
                             {QStringLiteral("previousBilled"), previousBilled},
                             {QStringLiteral("received"), received},
                             {QStringLiteral("carriedForward"), carriedForward},
                             {QStringLiteral("billed"), billed},
                             {QStringLiteral("notes"), covered}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

platform::Result<StatementRecord> StatementRecord::read(qint64 entry, const QByteArray& stored) {
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(stored, &error).object();
    StatementRecord record;
    record.periodStart =
        QDate::fromString(object.value(QStringLiteral("periodStart")).toString(), Qt::ISODate);
    record.closing = QDate::fromString(object.value(QStringLiteral("closing")).toString(), Qt::ISODate);
    record.due = QDate::fromString(object.value(QStringLiteral("due")).toString(), Qt::ISODate);
    // The bytes must parse, carry the tag and hold a valid closing date. periodStart and due may
    // come back invalid without a refusal, and entry only numbers the message.
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("type")).toString() != kType ||
        !record.closing.isValid())
        return platform::Failure{
            QStringLiteral("発行記録 %1 の合計請求書の記録が読めません。").arg(QString::number(entry))};
    // A missing or non-numeric amount reads as 0, and so does a note that is not an integer.
    record.previousBilled = object.value(QStringLiteral("previousBilled")).toInteger();
    record.received = object.value(QStringLiteral("received")).toInteger();
    record.carriedForward = object.value(QStringLiteral("carriedForward")).toInteger();
    record.billed = object.value(QStringLiteral("billed")).toInteger();
    for (const QJsonValue note : object.value(QStringLiteral("notes")).toArray())
        record.notes.push_back(note.toInteger());
    return record;
}

} // namespace accounts
