/*
 * Turns the three date boxes of a slip into a QDate. The year may be an era name or letter with
 * its year, or a four-digit Western year, while the month and day go through number(). Full-width
 * input is made plain first. slipDateText joins the raw box text back together for a slip whose
 * date does not parse.
 */
#include "slip/SlipDate.h"

#include <array>

namespace slip {

namespace {

struct Era {
    const char16_t* name;
    const char16_t* letter;
    int firstYear; // the Western year of the era's year 1
};

// Searched in this order and the first prefix match wins. firstYear is the era's year 1, so "H30"
// gives 1989 + 30 − 1 = 2018.
constexpr std::array<Era, 5> kEras = {{
    {u"令和", u"R", 2019},
    {u"平成", u"H", 1989},
    {u"昭和", u"S", 1926},
    {u"大正", u"T", 1912},
    {u"明治", u"M", 1868},
}};

// Digits, full-width ones made plain; none for anything else or nothing.
std::optional<int> number(QString text) {
    text = text.trimmed();
    QString plain;
    for (QChar c : text) {
        // Full-width digits are moved down to ASCII. Other digits that isDigit accepts are
        // rejected by the check of values above 127.
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(c.unicode() - 0xFF10 + '0');
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        plain += c;
    }
    // Empty text and more than four digits give none. "0" passes here and is left for QDate to
    // reject.
    if (plain.isEmpty() || plain.size() > 4)
        return std::nullopt;
    return plain.toInt();
}

// Full-width digits and Latin letters made plain, as a typed box may hold them.
QString plainWidth(const QString& text) {
    QString plain = text.trimmed();
    for (QChar& c : plain) {
        const char16_t u = c.unicode();
        // Subtracting 0xFEE0 maps each full-width character to its ASCII one, for example 'Ｒ'
        // (U+FF32) to 'R' (U+0052).
        if ((u >= u'０' && u <= u'９') || (u >= u'Ａ' && u <= u'Ｚ') || (u >= u'ａ' && u <= u'ｚ'))
            c = QChar(u - 0xFEE0);
    }
    return plain;
}

std::optional<int> westernYear(QString year) {
    year = plainWidth(year);
    // Lets "令和8年" read the same as "令和8".
    if (year.endsWith(QStringLiteral("年")))
        year.chop(1);
    for (const Era& era : kEras) {
        const QString name = QString::fromUtf16(era.name);
        const QString letter = QString::fromUtf16(era.letter);
        QString rest;
        if (year.startsWith(name))
            rest = year.mid(name.size());
        else if (year.startsWith(letter, Qt::CaseInsensitive))
            rest = year.mid(1);
        else
            continue;
        rest = rest.trimmed();
        // 元 stands for the era's first year. Once a prefix has matched, a bad remainder gives none
        // and no other form is tried.
        const std::optional<int> n = rest == QStringLiteral("元") ? 1 : number(rest);
        if (!n || *n < 1)
            return std::nullopt;
        return era.firstYear + *n - 1;
    }
    const std::optional<int> n = number(year);
    // A bare number under 1000 is not taken as a year, so "30" alone gives none.
    if (!n || *n < 1000)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<QDate> slipDate(const QString& year, const QString& month, const QString& day) {
    const std::optional<int> y = westernYear(year);
    const std::optional<int> m = number(month);
    const std::optional<int> d = number(day);
    if (!y || !m || !d)
        return std::nullopt;
    // QDate rejects dates such as 2月30日 or month 0, and these give none.
    const QDate date(*y, *m, *d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString slipDateText(const QString& year, const QString& month, const QString& day) {
    // Only when all three boxes are empty is the result empty. "R8", "" and "" give "R8年月日".
    if (year.isEmpty() && month.isEmpty() && day.isEmpty())
        return QString();
    return year + QStringLiteral("年") + month + QStringLiteral("月") + day + QStringLiteral("日");
}

} // namespace slip
