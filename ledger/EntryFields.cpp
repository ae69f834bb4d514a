/*
 * Turns issue and void records into the byte fields an entry is hashed and stored by, and checks
 * those fields for text a store cannot keep whole. It also reads the stored date, instant and kind
 * spellings back, trying the ledger's own fixed layouts before Qt's general parsers. RepeatedTexts
 * lets the entries of a long list share one QString per distinct party, honorific and slip date
 * text, comparing with the last value of each before looking in a set of all seen.
 */
#include "ledger/EntryFields.h"

namespace ledger {

namespace {

QString isoInstant(const QDateTime& instant) {
    // Converts to UTC and always writes milliseconds and a Z, the 24-character layout
    // storedInstant parses directly: 09:00 on 2026-03-31 in UTC+9 becomes
    // "2026-03-31T00:00:00.000Z".
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

HashField text(const QString& value) {
    return value.toUtf8();
}

HashField number(qint64 value) {
    return QByteArray::number(value);
}

// The number in text[from, from + length), or -1 when it is not all digits.
int digits(QByteArrayView text, qsizetype from, qsizetype length) {
    // Callers pass at most four digits, so the int cannot overflow: "03" gives 3, "0a" gives -1,
    // and a -1 handed to QDate or QTime makes it invalid, sending the caller to Qt's parser.
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Callers check the text's length first, so every index asked for is in range.
bool separators(QByteArrayView text, std::initializer_list<std::pair<qsizetype, char>> expected) {
    for (const auto& [at, c] : expected) {
        if (text[at] != c)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> unstorableText(const std::vector<HashField>& fields) {
    // The texts a user or a slip file gives, by the names the windows show them under.
    static const std::pair<EntryColumn, const char16_t*> kTexts[] = {
        {cSlipDateText, u"伝票の日付"},
        {cSlipNumber, u"伝票番号"},
        {cParty, u"発行先"},
        {cHonorific, u"敬称"},
        {cRegistration, u"登録番号"},
        {cReason, u"取消の理由"},
        {cRates, u"税率"},
        {cRules, u"税制"},
    };
    for (const auto& [column, name] : kTexts) {
        // The fields are indexed by EntryColumn, up to cReason, so the vector must reach at least
        // that column; issueFields and voidFields give 19. A NULL field is skipped.
        const HashField& field = fields[static_cast<size_t>(column)];
        if (field && field->contains('\0'))
            return QStringLiteral("%1に記録できない文字（NUL）が含まれているため、記録できません")
                .arg(QString::fromUtf16(name));
    }
    return std::nullopt;
}

QDate storedDate(QByteArrayView text) {
    // Fast path for exactly "yyyy-MM-dd": "2026-03-31" gives 2026, 3 and 31; an impossible date
    // such as "2026-02-30" falls through to Qt's parser.
    if (text.size() == 10 && separators(text, {{4, '-'}, {7, '-'}})) {
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        if (date.isValid())
            return date;
    }
    return QDate::fromString(QString::fromUtf8(text), Qt::ISODate);
}

QDateTime storedInstant(QByteArrayView text) {
    // Fast path for isoInstant's layout; a non-digit makes the QTime invalid and sends the text to
    // Qt's parser.
    if (text.size() == 24 && separators(text, {{10, 'T'}, {13, ':'}, {16, ':'}, {19, '.'}, {23, 'Z'}})) {
        const QDate date = storedDate(text.first(10));
        const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), digits(text, 20, 3));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    QDateTime instant = QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs);
    // Whatever Qt parsed is marked UTC, the zone the ledger writes its instants in.
    instant.setTimeSpec(Qt::UTC);
    return instant;
}

documents::DocumentKind storedKind(QByteArrayView text) {
    // Built once on the first call: each ledger kind's ASCII name as Latin-1 bytes, so a row's
    // bytes are compared without decoding them.
    static const auto names = [] {
        std::vector<std::pair<QByteArray, documents::DocumentKind>> all;
        for (const documents::DocumentKind kind : documents::kLedgerKinds)
            all.emplace_back(documents::asciiName(kind).toLatin1(), kind);
        return all;
    }();
    for (const auto& [name, kind] : names) {
        if (text == name)
            return kind;
    }
    // Other spellings go through ledgerKindFromName; a name it does not know reads as an invoice.
    return documents::ledgerKindFromName(QString::fromUtf8(text)).value_or(documents::DocumentKind::Invoice);
}

LedgerEntry RepeatedTexts::shared(LedgerEntry entry) {
    share(entry.party, lastParty_);
    share(entry.honorific, lastHonorific_);
    share(entry.slipDateText, lastSlipDate_);
    return entry;
}

void RepeatedTexts::share(QString& text, QString& last) {
    // A search by counterparty or date gives runs of the same text: the one before is
    // looked at first.
    if (text == last) {
        // Assigning the equal last string makes the entry share last's data through QString's
        // implicit sharing.
        text = last;
        return;
    }
    // seen_ holds one copy of each distinct text: a hit swaps in that copy, a miss keeps the text
    // as the copy. Either way it becomes last, for the check above.
    const auto found = seen_.constFind(text);
    if (found != seen_.cend())
        text = *found;
    else
        seen_.insert(text);
    last = text;
}

// Slots follow EntryColumn from id to pdf_sha256: id and voids are NULL, and so are an absent slip
// date or total. Reason is an empty text rather than NULL, and tax inclusion is 1 or 0.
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

// The same 19 slots: texts empty, numbers 0, voids holding the cancelled issue's id. issued_at is
// UTC while issued_date is the local date of now.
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
