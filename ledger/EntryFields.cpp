#include "ledger/EntryFields.h"

namespace ledger {

namespace {

QString isoInstant(const QDateTime& instant) {
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

HashField text(const QString& value) {
    return value.toUtf8();
}

HashField number(qint64 value) {
    return QByteArray::number(value);
}

} // namespace

bool isIntegerEntryColumn(int column) {
    return column == cId || column == cTotal || column == cNonTaxable || column == cTaxInclusive ||
           column == cVoids;
}

bool isBlobEntryColumn(int column) {
    return column >= cSlipSha256;
}

std::vector<HashField> issueFields(const IssueRecord& record) {
    return {
        std::nullopt,
        text(isoInstant(record.issuedAt)),
        text(record.issuedDate.toString(Qt::ISODate)),
        text(documents::asciiName(record.kind)),
        record.slipDate ? text(record.slipDate->toString(Qt::ISODate)) : std::nullopt,
        text(record.slipDateText),
        text(record.slipNumber),
        text(record.party),
        text(record.honorific),
        record.total ? number(*record.total) : std::nullopt,
        text(encodeRates(record.rates)),
        number(record.nonTaxable),
        number(record.taxInclusive ? 1 : 0),
        text(record.rules),
        text(record.registrationNumber),
        std::nullopt,
        text(QString()),
        sha256(record.slipFile),
        sha256(record.pdf),
    };
}

std::vector<HashField> voidFields(qint64 id, const QString& reason, const QDateTime& now) {
    return {
        std::nullopt,    text(isoInstant(now)), text(now.toLocalTime().date().toString(Qt::ISODate)),
        text(QString()), std::nullopt,          text(QString()),
        text(QString()), text(QString()),       text(QString()),
        std::nullopt,    text(QString()),       number(0),
        number(0),       text(QString()),       text(QString()),
        number(id),      text(reason),          std::nullopt,
        std::nullopt,
    };
}

} // namespace ledger
