/*
 * Parses a numbering pattern once into literal and placeholder pieces, rejecting any pattern whose
 * numbers could not be stored, so that format can simply join the pieces for a date and a counter.
 * The constructor derives hasYear_ and hasMonth_ from the pieces; runFor uses them to name the run
 * in which the counter starts again.
 */
#include "ledger/NumberPattern.h"

#include "platform/Cp932Codec.h"
#include "slip/Slip.h"

#include <algorithm>

namespace ledger {

NumberPattern::NumberPattern(QString text, std::vector<Piece> pieces)
    : text_(std::move(text)), pieces_(std::move(pieces)) {
    for (const Piece& piece : pieces_) {
        hasYear_ = hasYear_ || piece.part == Part::Year4 || piece.part == Part::Year2;
        hasMonth_ = hasMonth_ || piece.part == Part::Month;
    }
}

platform::Result<NumberPattern> NumberPattern::parse(const QString& pattern) {
    std::vector<Piece> pieces;
    int counters = 0;
    qsizetype at = 0;
    // Each pass takes the text up to the next '{' as a literal, then the name up to the next '}';
    // e.g. "INV-{YYYY}-{NNN}" gives Literal "INV-", Year4, Literal "-", Counter with 3 digits. A
    // '}' with no '{' before it stays literal.
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', at);
        if (open < 0) {
            pieces.push_back({Part::Literal, pattern.mid(at)});
            break;
        }
        if (open > at)
            pieces.push_back({Part::Literal, pattern.mid(at, open - at)});
        // Searched from the '{', so "{Y{M}" yields the name "Y{M", which is refused below.
        const qsizetype close = pattern.indexOf(u'}', open);
        if (close < 0)
            return platform::Failure{
                QStringLiteral("番号の形式「%1」の「{」が「}」で閉じられていません。").arg(pattern)};
        const QString name = pattern.mid(open + 1, close - open - 1);
        if (name == u"YYYY")
            pieces.push_back({Part::Year4});
        else if (name == u"YY")
            pieces.push_back({Part::Year2});
        else if (name == u"MM")
            pieces.push_back({Part::Month});
        else if (!name.isEmpty() &&
                 std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'N'; })) {
            // The count of N is the least width: {NNN} writes 7 as "007".
            pieces.push_back({Part::Counter, {}, static_cast<int>(name.size())});
            ++counters;
        } else
            return platform::Failure{QStringLiteral("番号の形式の「{%1}」は使えません。使えるのは "
                                                    "{YYYY}、{YY}、{MM} と連番の {N}、{NNN} などです。")
                                         .arg(name)};
        at = close + 1;
    }
    // No counter and two counters are both refused.
    if (counters != 1)
        return platform::Failure{
            QStringLiteral("番号の形式「%1」には連番（{N}、{NNN} など）をちょうど一つ入れてください。")
                .arg(pattern)};
    NumberPattern made(pattern, std::move(pieces));
    // The widest number of a four-digit year and a counter at its digits must fit the field.
    const QString widest = made.format(QDate(2026, 12, 31), 1);
    if (!platform::Cp932Codec::canEncode(widest))
        return platform::Failure{QStringLiteral("番号の形式「%1」に伝票番号に使えない文字「%2」があります。")
                                     .arg(pattern, platform::Cp932Codec::firstUnencodable(widest))};
    // The limit is in CP932 bytes, so full-width characters count twice.
    if (platform::Cp932Codec::byteLength(widest) > slip::maxLength(slip::SlipField::伝票番号))
        return platform::Failure{
            QStringLiteral(
                "番号の形式「%1」では伝票番号が長すぎます（「%2」、半角 20 文字、全角 10 文字まで）。")
                .arg(pattern, widest)};
    return made;
}

// The month wins over the year; with neither, every date shares the run "", so the counter never
// starts again.
QString NumberPattern::runFor(const QDate& date) const {
    if (hasMonth_)
        return date.toString(QStringLiteral("yyyy-MM"));
    if (hasYear_)
        return date.toString(QStringLiteral("yyyy"));
    return {};
}

QString NumberPattern::format(const QDate& date, qint64 counter) const {
    QString number;
    for (const Piece& piece : pieces_) {
        switch (piece.part) {
        case Part::Literal:
            number += piece.literal;
            break;
        case Part::Year4:
            number += QString::number(date.year());
            break;
        case Part::Year2:
            // 2026 gives "26", 2005 gives "05".
            number += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            break;
        case Part::Month:
            number += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            break;
        case Part::Counter:
            // The field width pads but never cuts: 1234 under {NNN} is written "1234".
            number += QStringLiteral("%1").arg(counter, piece.digits, 10, QLatin1Char('0'));
            break;
        }
    }
    return number;
}

} // namespace ledger
