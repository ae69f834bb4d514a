#pragma once

#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <vector>

namespace ledger {

// How the next 伝票番号 of a document kind is written: literal text with the date parts
// {YYYY}, {YY} and {MM} and one counter {N}, {NNN} … (as many N as the least number of
// digits), e.g. "INV-{YYYY}{MM}-{NNN}". The counter starts again at 1 each month when
// the pattern holds the month, each year when it holds only the year, and never
// otherwise.
class NumberPattern {
public:
    static platform::Result<NumberPattern> parse(const QString& pattern);

    const QString& text() const { return text_; }
    // The run of numbers a date belongs to: "2026-11", "2026", or "" for one run.
    QString runFor(const QDate& date) const;
    // The number for the counter's value in the run of date; a counter grown past its
    // digits is written whole.
    QString format(const QDate& date, qint64 counter) const;

private:
    enum class Part { Literal, Year4, Year2, Month, Counter };
    struct Piece {
        Part part;
        QString literal; // for Literal
        int digits = 0;  // for Counter
    };
    explicit NumberPattern(QString text, std::vector<Piece> pieces);

    QString text_;
    std::vector<Piece> pieces_;
    bool hasYear_ = false;
    bool hasMonth_ = false;
};

} // namespace ledger
