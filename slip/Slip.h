#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <functional>

namespace slip {

// Every text field of the slip, named as the forms and slip files name them.
enum class SlipField {
    年,
    月,
    日,
    書類種別,
    伝票番号,
    発行先,
    敬称,
    科目,
    コメント,
    名称1,
    名称2,
    名称3,
    名称4,
    名称5,
    名称6,
    名称7,
    名称8,
    名称9,
    名称10,
    数量1,
    数量2,
    数量3,
    数量4,
    数量5,
    数量6,
    数量7,
    数量8,
    数量9,
    数量10,
    単価1,
    単価2,
    単価3,
    単価4,
    単価5,
    単価6,
    単価7,
    単価8,
    単価9,
    単価10,
    合計1,
    合計2,
    合計3,
    合計4,
    合計5,
    合計6,
    合計7,
    合計8,
    合計9,
    合計10,
    税率,
    小計,
    消費税,
    税込合計金額,
    印紙額,
    備考1,
    備考2,
    但し,
    発行会社,
    住所1,
    住所2,
    担当,
};

inline constexpr int kSlipFieldCount = static_cast<int>(SlipField::担当) + 1;
inline constexpr int kSlipLineCount = 10;

// Fields of item line n (1 to 10).
SlipField 名称(int n);
SlipField 数量(int n);
SlipField 単価(int n);
SlipField 合計(int n);

QString fieldName(SlipField field);
// Maximum input length in code page 932 bytes (a full-width character counts two); 0 for none.
int maxLength(SlipField field);
// Whether a write of the field marks the slip as changed by itself.
bool isTracked(SlipField field);

// How an item line is taxed: at the slip's rate (税率), at the reduced rate, or not at
// all. A line carries at most one of the two marks, so these are all its states.
enum class LineTax { Standard, Reduced, NonTaxable };

// The state as the user reads it: "標準税率", "軽減税率" or "対象外" (outside the tax,
// which the law tells apart from an exempt sale).
QString lineTaxName(LineTax tax);

// The one slip being edited. Every field holds exactly the text shown, computed
// fields included. A write of a tracked field marks the slip as changed even when
// the text stays the same; a change of tax1 runs the hook set for it (the calculation).
class Slip {
public:
    Slip();

    const QString& text(SlipField field) const { return texts_[index(field)]; }
    void setText(SlipField field, const QString& text);

    bool tax1() const { return tax1_; }
    void setTax1(bool on);
    // Non-taxable mark of item line n (1 to 10).
    bool check(int n) const { return checks_.at(static_cast<size_t>(n - 1)); }
    void setCheck(int n, bool on);
    // Reduced-rate mark of item line n (1 to 10). Setting either mark on takes the
    // other off: a line is taxed one way only.
    bool reduced(int n) const { return reduced_.at(static_cast<size_t>(n - 1)); }
    void setReduced(int n, bool on);
    LineTax lineTax(int n) const;
    void setLineTax(int n, LineTax tax);
    bool hasReducedLine() const;
    // The reduced rate the slip's reduced lines are taxed at, as its file holds it.
    const QString& reducedRate() const { return reducedRate_; }
    void setReducedRate(const QString& rate);
    // When the invoice is to be paid (お支払期限); an invalid date when none is set.
    const QDate& dueDate() const { return dueDate_; }
    void setDueDate(const QDate& date);

    // The changed mark: "1" changed, "0" unchanged.
    const QString& datare() const { return datare_; }
    void setDatare(const QString& value);
    bool isChanged() const { return datare_ == QLatin1String("1"); }

    // Told after every write of a field or mark, so a window can mirror the slip.
    void setFieldListener(std::function<void(SlipField)> listener) { fieldListener_ = std::move(listener); }
    // mark 0 is tax1, 1 to 10 the marks of that item line (non-taxable or reduced).
    void setMarkListener(std::function<void(int mark)> listener) { markListener_ = std::move(listener); }
    void setTax1Hook(std::function<void()> hook) { tax1Hook_ = std::move(hook); }
    // Told after every write of a field, every change of a mark and every setting of
    // the changed mark, for whoever follows the slip as a whole (the recovery copy).
    void setChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }

private:
    static size_t index(SlipField field) { return static_cast<size_t>(field); }

    std::array<QString, kSlipFieldCount> texts_;
    bool tax1_ = true;
    std::array<bool, kSlipLineCount> checks_{};
    std::array<bool, kSlipLineCount> reduced_{};
    QString reducedRate_;
    QDate dueDate_;
    QString datare_ = QStringLiteral("0");
    std::function<void(SlipField)> fieldListener_;
    std::function<void(int)> markListener_;
    std::function<void()> tax1Hook_;
    std::function<void()> changeListener_;
};

} // namespace slip
