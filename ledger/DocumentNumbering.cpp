/*
 * Gives out 伝票番号 from two tables. One holds a row per kind with its pattern; the other holds one
 * counter per kind, normalised pattern and run, recording the last number taken. next reads the
 * pattern, finds the run for the slip date, and counts up from the stored counter past any number
 * the ledger's entries already carry. upcoming only shows that result, while take also writes the
 * counter, inserting it the first time a run is used. Statements name the tables by placeholders
 * that sql fills from the dialect.
 */
#include "ledger/DocumentNumbering.h"

#include "ledger/NumberPattern.h"
#include "platform/Cp932Codec.h"
#include "slip/Slip.h"

namespace ledger {

namespace {

// A null field reads as empty text, so a NULL pattern counts as no pattern.
QString textOf(const HashField& field) {
    return field ? QString::fromUtf8(*field) : QString();
}

} // namespace

DocumentNumbering::DocumentNumbering(LedgerRows& rows, QString account)
    : rows_(rows), account_(std::move(account)) {}

std::vector<QByteArray> DocumentNumbering::schema(const SqlDialect& d) {
    const QByteArray integer(d.integer), text(d.text);
    return {
        QByteArray("CREATE TABLE IF NOT EXISTS ") + d.numberPatterns + "(kind " + text +
            " PRIMARY KEY, pattern " + text + " NOT NULL, changed_at " + text + " NOT NULL, changed_by " +
            text + " NOT NULL)",
        QByteArray("CREATE TABLE IF NOT EXISTS ") + d.numberCounters + "(kind " + text +
            " NOT NULL, pattern " + text + " NOT NULL, run " + text + " NOT NULL, taken " + integer +
            " NOT NULL, PRIMARY KEY(kind, pattern, run))",
    };
}

// Replaces the three table placeholders with the dialect's names, then hands the statement to the
// dialect's numbered with 1.
QByteArray DocumentNumbering::sql(const char* text) const {
    QByteArray statement(text);
    statement.replace("{patterns}", rows_.dialect().numberPatterns);
    statement.replace("{counters}", rows_.dialect().numberCounters);
    statement.replace("{entries}", rows_.dialect().entries);
    return rows_.dialect().numbered(statement, 1);
}

// Walks the kinds in kAllDocumentKinds order and skips those without a pattern. The first failure
// aborts the whole list.
platform::Result<std::vector<StoredPattern>> DocumentNumbering::patterns() {
    std::vector<StoredPattern> found;
    for (const documents::DocumentKind kind : documents::kAllDocumentKinds) {
        const auto one = pattern(kind);
        if (!one)
            return platform::Failure{one.reason()};
        if (*one)
            found.push_back(**one);
    }
    return found;
}

platform::Result<std::optional<StoredPattern>> DocumentNumbering::pattern(documents::DocumentKind kind) {
    const auto rows =
        rows_.select(sql("SELECT pattern, changed_at, changed_by FROM {patterns} WHERE kind = ?"),
                     {documents::asciiName(kind)});
    if (!rows)
        return platform::Failure{rows.reason()};
    // An empty pattern is how setPattern keeps a removal, so it reads the same as a missing row.
    if (rows->empty() || textOf(rows->front()[0]).isEmpty())
        return std::optional<StoredPattern>();
    const SqlRow& row = rows->front();
    return std::optional<StoredPattern>(StoredPattern{
        kind, textOf(row[0]), QDateTime::fromString(textOf(row[1]), Qt::ISODateWithMs), textOf(row[2])});
}

// Only a non-empty pattern is checked. The upsert on kind keeps one row per kind and restamps it
// on every change, including a removal.
platform::Result<> DocumentNumbering::setPattern(documents::DocumentKind kind, const QString& pattern) {
    if (!pattern.isEmpty())
        if (const auto parsed = NumberPattern::parse(pattern); !parsed)
            return platform::Failure{parsed.reason()};
    const auto set = rows_.change(
        sql("INSERT INTO {patterns}(kind, pattern, changed_at, changed_by) VALUES(?, ?, ?, ?)"
            " ON CONFLICT(kind) DO UPDATE SET pattern = excluded.pattern, changed_at = excluded.changed_at,"
            " changed_by = excluded.changed_by"),
        {documents::asciiName(kind), pattern, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
         account_});
    if (!set)
        return platform::Failure{set.reason()};
    return {};
}

platform::Result<std::optional<DocumentNumbering::Next>> DocumentNumbering::next(documents::DocumentKind kind,
                                                                                 const QDate& slipDate) {
    const auto stored = pattern(kind);
    if (!stored)
        return platform::Failure{stored.reason()};
    if (!*stored)
        return std::optional<Next>();
    // Kept by another version or changed by hand: said, never read another way.
    const auto parsed = NumberPattern::parse((*stored)->pattern);
    if (!parsed)
        return platform::Failure{parsed.reason()};
    const QDate date = slipDate.isValid() ? slipDate : QDate::currentDate();
    Next next;
    // The counter is keyed by the parsed pattern's text, not by the stored text.
    next.pattern = parsed->text();
    next.run = parsed->runFor(date);
    const QString kindName = documents::asciiName(kind);
    const auto counter =
        rows_.select(sql("SELECT taken FROM {counters} WHERE kind = ? AND pattern = ? AND run = ?"),
                     {kindName, next.pattern, next.run});
    if (!counter)
        return platform::Failure{counter.reason()};
    // counted tells take whether to update the run's existing row or insert its first one.
    next.counted = !counter->empty();
    next.counter = next.counted ? textOf(counter->front()[0]).toLongLong() : 0;
    // Example: the run's counter holds 41, and an entry of this kind already carries the number
    // formatted from 42. The loop gives 43, and take then stores 43, so 42 is not handed out later
    // either. The search has no condition on voiding, so numbers of voided entries are passed over
    // too.
    for (;;) {
        ++next.counter;
        next.number = parsed->format(date, next.counter);
        const auto used =
            rows_.select(sql("SELECT 1 FROM {entries} WHERE kind = ? AND slip_number = ? LIMIT 1"),
                         {kindName, next.number});
        if (!used)
            return platform::Failure{used.reason()};
        if (used->empty())
            break;
    }
    // The length is checked after the loop, on the number actually found, in CP932 bytes against
    // the slip's field.
    if (platform::Cp932Codec::byteLength(next.number) > slip::maxLength(slip::SlipField::伝票番号))
        return platform::Failure{
            QStringLiteral("番号の形式「%1」の連番が桁を超え、次の伝票番号「%2」が長すぎます（半角 20 文字、"
                           "全角 10 文字まで）。番号の形式を変えてください。")
                .arg(next.pattern, next.number)};
    return std::optional<Next>(std::move(next));
}

// Nothing is written, so a take made elsewhere before the user's own take can leave the shown
// number already given.
platform::Result<QString> DocumentNumbering::upcoming(documents::DocumentKind kind, const QDate& slipDate) {
    const auto found = next(kind, slipDate);
    if (!found)
        return platform::Failure{found.reason()};
    return *found ? (*found)->number : QString();
}

platform::Result<QString> DocumentNumbering::take(documents::DocumentKind kind, const QDate& slipDate) {
    const auto found = next(kind, slipDate);
    if (!found)
        return platform::Failure{found.reason()};
    if (!*found)
        return QString();
    const Next& taken = **found;
    // The counter is set to the one that produced the number given, so numbers skipped in next
    // stay behind it.
    const auto counted =
        taken.counted
            ? rows_.change(sql("UPDATE {counters} SET taken = ? WHERE kind = ? AND pattern = ? AND run = ?"),
                           {taken.counter, documents::asciiName(kind), taken.pattern, taken.run})
            : rows_.change(sql("INSERT INTO {counters}(kind, pattern, run, taken) VALUES(?, ?, ?, ?)"),
                           {documents::asciiName(kind), taken.pattern, taken.run, taken.counter});
    if (!counted)
        return platform::Failure{counted.reason()};
    // Exactly one row must change. Otherwise the failure names the store's location and no number
    // is given.
    if (*counted != 1)
        return platform::Failure{
            QStringLiteral("%1 の伝票番号の連番を更新できませんでした。").arg(rows_.location())};
    return taken.number;
}

} // namespace ledger
