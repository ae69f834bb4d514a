/*
 * Holds the slip's field table and its edit model. Free functions turn an item-line number into
 * its field, and give each field a display name, an input limit and whether writing it counts as a
 * change. Slip keeps one text per field, two per-line tax marks, the reduced rate and the due
 * date. Each setter stores the value, sets datare_ to "1" when the write counts as a change, then
 * calls the field or mark listener and lastly the change listener. setCheck and setReduced both go
 * through setLineTax, so a line never has both marks on.
 */
#include "slip/Slip.h"

#include "slip/TaxRules.h"

#include <algorithm>
#include <stdexcept>

namespace slip {

namespace {

// Indexed by the enum's numeric value, so the entries must stay in exactly the order of SlipField,
// one per field.
constexpr std::array<const char16_t*, kSlipFieldCount> kNames = {
    u"年",       u"月",       u"日",     u"書類種別", u"伝票番号",     u"発行先", u"敬称",   u"科目",
    u"コメント", u"名称1",    u"名称2",  u"名称3",    u"名称4",        u"名称5",  u"名称6",  u"名称7",
    u"名称8",    u"名称9",    u"名称10", u"数量1",    u"数量2",        u"数量3",  u"数量4",  u"数量5",
    u"数量6",    u"数量7",    u"数量8",  u"数量9",    u"数量10",       u"単価1",  u"単価2",  u"単価3",
    u"単価4",    u"単価5",    u"単価6",  u"単価7",    u"単価8",        u"単価9",  u"単価10", u"合計1",
    u"合計2",    u"合計3",    u"合計4",  u"合計5",    u"合計6",        u"合計7",  u"合計8",  u"合計9",
    u"合計10",   u"税率",     u"小計",   u"消費税",   u"税込合計金額", u"印紙額", u"備考1",  u"備考2",
    u"但し",     u"発行会社", u"住所1",  u"住所2",    u"担当",
};

// The ten fields of each kind are consecutive, so line n is the first plus n − 1: 数量(3) is 数量1 +
// 2, which is 数量3. Any n outside 1 to 10 throws std::out_of_range.
SlipField lineField(SlipField first, int n) {
    if (n < 1 || n > kSlipLineCount)
        throw std::out_of_range("item line out of range");
    return static_cast<SlipField>(static_cast<int>(first) + n - 1);
}

// True when field lies in the ten values from first. For example, 単価1 measured from 数量1 gives i =
// 10 and is outside.
bool inLines(SlipField field, SlipField first) {
    const int i = static_cast<int>(field) - static_cast<int>(first);
    return i >= 0 && i < kSlipLineCount;
}

} // namespace

SlipField 名称(int n) {
    return lineField(SlipField::名称1, n);
}
SlipField 数量(int n) {
    return lineField(SlipField::数量1, n);
}
SlipField 単価(int n) {
    return lineField(SlipField::単価1, n);
}
SlipField 合計(int n) {
    return lineField(SlipField::合計1, n);
}

QString fieldName(SlipField field) {
    return QString::fromUtf16(kNames[static_cast<size_t>(field)]);
}

// The line ranges are tested before the switch. 合計 lines, the computed totals and every other
// field fall to 0, which means no limit.
int maxLength(SlipField field) {
    if (inLines(field, SlipField::名称1))
        return 32;
    if (inLines(field, SlipField::数量1))
        return 5;
    if (inLines(field, SlipField::単価1))
        return 10;
    switch (field) {
    case SlipField::年:
    case SlipField::敬称:
        return 4;
    case SlipField::月:
    case SlipField::日:
        return 2;
    case SlipField::伝票番号:
        return 20;
    case SlipField::発行先:
        return 30;
    case SlipField::税率:
        return 3;
    default:
        return 0;
    }
}

// Writes to these six fields still reach the listeners but leave the changed mark as it is.
bool isTracked(SlipField field) {
    switch (field) {
    case SlipField::備考1:
    case SlipField::備考2:
    case SlipField::発行会社:
    case SlipField::住所1:
    case SlipField::住所2:
    case SlipField::担当:
        return false;
    default:
        return true;
    }
}

// Standard breaks out to the shared return, which also covers a value outside the enum.
QString lineTaxName(LineTax tax) {
    switch (tax) {
    case LineTax::Reduced:
        return QStringLiteral("軽減税率");
    case LineTax::NonTaxable:
        return QStringLiteral("対象外");
    case LineTax::Standard:
        break;
    }
    return QStringLiteral("標準税率");
}

// A new Slip starts with tax1 on, no line marks, the reduced rate as text ("8"), 税率 "5"
// (newSlipRate of the program's own rules) and the changed mark "0".
Slip::Slip() : reducedRate_(QString::number(kReducedRate)) {
    texts_[index(SlipField::税率)] = QStringLiteral("5");
}

// Writing the same text again still marks a tracked field as changed and still notifies both
// listeners.
void Slip::setText(SlipField field, const QString& text) {
    texts_[index(field)] = text;
    if (isTracked(field))
        datare_ = QStringLiteral("1");
    if (fieldListener_)
        fieldListener_(field);
    if (changeListener_)
        changeListener_();
}

// Setting the value it already has does nothing. tax1Hook_ runs after both listeners, so the
// calculation it starts sees the new value.
void Slip::setTax1(bool on) {
    if (tax1_ == on)
        return;
    tax1_ = on;
    if (markListener_)
        markListener_(0);
    if (changeListener_)
        changeListener_();
    if (tax1Hook_)
        tax1Hook_();
}

// Turning the mark off returns the line to its reduced or standard state; turning it on clears the
// reduced mark.
void Slip::setCheck(int n, bool on) {
    setLineTax(n, on ? LineTax::NonTaxable : (reduced(n) ? LineTax::Reduced : LineTax::Standard));
}

void Slip::setReduced(int n, bool on) {
    setLineTax(n, on ? LineTax::Reduced : (check(n) ? LineTax::NonTaxable : LineTax::Standard));
}

// The non-taxable mark is read first, although setLineTax never leaves both marks on.
LineTax Slip::lineTax(int n) const {
    if (check(n))
        return LineTax::NonTaxable;
    return reduced(n) ? LineTax::Reduced : LineTax::Standard;
}

void Slip::setLineTax(int n, LineTax tax) {
    // For n = 0, n − 1 wraps to a huge size_t, so at() throws before any mark changes.
    const auto i = static_cast<size_t>(n - 1);
    bool& check = checks_.at(i);
    bool& reduced = reduced_.at(i);
    const bool checkOn = tax == LineTax::NonTaxable;
    const bool reducedOn = tax == LineTax::Reduced;
    // An unchanged state returns early, with no change mark and no listener calls.
    if (check == checkOn && reduced == reducedOn)
        return;
    check = checkOn;
    reduced = reducedOn;
    datare_ = QStringLiteral("1");
    if (markListener_)
        markListener_(n);
    if (changeListener_)
        changeListener_();
}

bool Slip::hasReducedLine() const {
    return std::find(reduced_.begin(), reduced_.end(), true) != reduced_.end();
}

// Compares text, so "8" and "08" count as different rates.
void Slip::setReducedRate(const QString& rate) {
    if (reducedRate_ == rate)
        return;
    reducedRate_ = rate;
    datare_ = QStringLiteral("1");
    if (changeListener_)
        changeListener_();
}

void Slip::setDueDate(const QDate& date) {
    // Every invalid date becomes the null QDate, so each way of saying "none" compares equal and
    // does not mark a change.
    const QDate due = date.isValid() ? date : QDate();
    if (dueDate_ == due)
        return;
    dueDate_ = due;
    datare_ = QStringLiteral("1");
    if (changeListener_)
        changeListener_();
}

// The field listener is not called here. Callers use this to set the mark back to "0" after
// resetting writes.
void Slip::setDatare(const QString& value) {
    datare_ = value;
    if (changeListener_)
        changeListener_();
}

} // namespace slip
