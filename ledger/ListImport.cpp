/*
 * Reads CSV files of items and customers into rows that can be taken plus a list of refused rows
 * with their reasons. bodyOf splits off the header row into CsvColumns, which finds cells by
 * column name, and fails the whole file when a required column is absent. Each data row then goes
 * through checks in a fixed order, and the first problem found refuses it. Lengths are checked in
 * CP932 bytes against the slip field each value is printed into. A NamesSeen shared across the
 * file refuses a second row with the same name.
 */
#include "ledger/ListImport.h"

#include "calc/NumberSyntax.h"
#include "ledger/CsvReader.h"
#include "platform/Cp932Codec.h"

#include <QHash>

namespace ledger {

namespace {

using platform::Cp932Codec;
using slip::SlipField;

bool fits(const QString& text, SlipField field) {
    // The limit is a byte count, so a character that takes two bytes in CP932 uses twice the room
    // of one that takes one.
    return Cp932Codec::byteLength(text) <= slip::maxLength(field);
}

// The file's rows after its header, or why the file cannot be taken at all.
platform::Result<std::vector<CsvRow>> bodyOf(const QByteArray& bytes, const QStringList& required,
                                             CsvColumns& columns) {
    // The file fails as a whole only when CsvReader cannot read it, when it has no rows at all, or
    // when the header lacks a required column. Columns may come in any order, since cells are
    // looked up by name.
    auto rows = CsvReader::read(bytes);
    if (!rows)
        return platform::Failure{rows.reason()};
    if (rows->empty())
        return platform::Failure{
            QStringLiteral("ファイルに行がありません。1 行目に列の名前を書いてください。")};
    columns = CsvColumns(rows->front().cells);
    for (const QString& name : required)
        if (columns.indexOf(name) < 0)
            return platform::Failure{QStringLiteral("1 行目に「%1」の列がありません。").arg(name)};
    // Only the header is removed; each remaining row keeps the row number CsvReader gave it, and
    // the messages use that number.
    rows->erase(rows->begin());
    return std::move(*rows);
}

// Why a name cannot be taken as a slip field would take it; empty when it can.
QString nameProblem(int row, const QString& name, SlipField field) {
    // The checks run in this order: empty, then the first character CP932 cannot encode, then
    // length. The two length messages differ only in the limit they state for the field.
    if (name.isEmpty())
        return QStringLiteral("%1 行目: 名称がありません。").arg(row);
    if (const QString bad = Cp932Codec::firstUnencodable(name); !bad.isEmpty())
        return QStringLiteral("%1 行目: 名称「%2」に使えない文字「%3」があります。")
            .arg(QString::number(row), name, bad);
    if (!fits(name, field))
        return field == SlipField::発行先
                   ? QStringLiteral("%1 行目: 名称「%2」が長すぎます（全角 15 文字、半角 30 文字まで）。")
                         .arg(QString::number(row), name)
                   : QStringLiteral("%1 行目: 名称「%2」が長すぎます（全角 16 文字、半角 32 文字まで）。")
                         .arg(QString::number(row), name);
    return {};
}

// Rows naming a name taken by an earlier row are refused: which of the two is meant
// cannot be told.
class NamesSeen {
public:
    // The first row with a name keeps it: a name on row 3 and again on row 7 refuses row 7, saying
    // "also on row 3". The comparison is exact, case and spaces included.
    QString problem(int row, const QString& name) {
        if (const auto earlier = rows_.constFind(name); earlier != rows_.cend())
            return QStringLiteral("%1 行目: 名称「%2」は %3 行目にもあります。")
                .arg(QString::number(row), name, QString::number(*earlier));
        rows_.insert(name, row);
        return {};
    }

private:
    QHash<QString, int> rows_;
};

// Only these exact words are accepted, short or long form, so "標準" and "標準税率" both give Standard;
// an empty or padded cell gives nothing and the row is refused.
std::optional<slip::LineTax> taxNamed(const QString& text) {
    if (text == u"標準" || text == u"標準税率")
        return slip::LineTax::Standard;
    if (text == u"軽減" || text == u"軽減税率")
        return slip::LineTax::Reduced;
    if (text == u"対象外")
        return slip::LineTax::NonTaxable;
    return std::nullopt;
}

} // namespace

platform::Result<ImportRows<Item>> readItemFile(const QByteArray& bytes) {
    const QString name = QStringLiteral("名称"), price = QStringLiteral("単価"),
                  tax = QStringLiteral("税区分"), code = QStringLiteral("コード");
    CsvColumns columns({});
    auto body = bodyOf(bytes, {name, price, tax}, columns);
    if (!body)
        return platform::Failure{body.reason()};
    ImportRows<Item> result;
    NamesSeen seen;
    for (const CsvRow& row : *body) {
        Item item;
        item.name = columns.cell(row, name);
        item.unitPrice = columns.cell(row, price);
        item.code = columns.cell(row, code);
        const QString taxText = columns.cell(row, tax);
        const auto lineTax = taxNamed(taxText);
        // Each check runs only while problem is still empty, so a row with both a bad name and a
        // bad price reports just the name.
        QString problem = nameProblem(row.row, item.name, SlipField::名称1);
        if (problem.isEmpty() && !calc::isNumber(item.unitPrice))
            problem = QStringLiteral("%1 行目: 単価「%2」が数ではありません。")
                          .arg(QString::number(row.row), item.unitPrice);
        if (problem.isEmpty() && !fits(item.unitPrice, SlipField::単価1))
            problem = QStringLiteral("%1 行目: 単価「%2」が長すぎます（10 文字まで）。")
                          .arg(QString::number(row.row), item.unitPrice);
        if (problem.isEmpty() && !lineTax)
            problem =
                QStringLiteral("%1 行目: 税区分「%2」は「標準」「軽減」「対象外」のどれかにしてください。")
                    .arg(QString::number(row.row), taxText);
        // The duplicate check comes last, so a row refused for another reason never claims its
        // name, and a later corrected row with that name is still taken.
        if (problem.isEmpty())
            problem = seen.problem(row.row, item.name);
        if (!problem.isEmpty()) {
            result.refused << problem;
            continue;
        }
        // lineTax is set here, because an empty tax name would already have set problem and
        // skipped the row.
        item.tax = *lineTax;
        result.rows.push_back(std::move(item));
    }
    return result;
}

platform::Result<ImportRows<Customer>> readCustomerFile(const QByteArray& bytes) {
    const QString name = QStringLiteral("名称"), honorific = QStringLiteral("敬称"),
                  closing = QStringLiteral("締日"), terms = QStringLiteral("支払条件"),
                  email = QStringLiteral("メール"), note = QStringLiteral("メモ");
    CsvColumns columns({});
    auto body = bodyOf(bytes, {name, honorific, closing, terms}, columns);
    if (!body)
        return platform::Failure{body.reason()};
    ImportRows<Customer> result;
    NamesSeen seen;
    for (const CsvRow& row : *body) {
        Customer customer;
        customer.name = columns.cell(row, name);
        customer.honorific = columns.cell(row, honorific);
        customer.email = columns.cell(row, email);
        customer.note = columns.cell(row, note);
        // Both are parsed before any check so that their failure reasons can become the row's
        // message.
        const auto closingDay = ClosingDay::parse(columns.cell(row, closing));
        const auto paymentTerms = PaymentTerms::parse(columns.cell(row, terms));
        QString problem = nameProblem(row.row, customer.name, SlipField::発行先);
        if (problem.isEmpty() &&
            (!Cp932Codec::canEncode(customer.honorific) || !fits(customer.honorific, SlipField::敬称)))
            problem =
                QStringLiteral("%1 行目: 敬称「%2」は全角 2 文字、半角 4 文字までの文字にしてください。")
                    .arg(QString::number(row.row), customer.honorific);
        if (problem.isEmpty() && !closingDay)
            problem = QStringLiteral("%1 行目: %2").arg(QString::number(row.row), closingDay.reason());
        if (problem.isEmpty() && !paymentTerms)
            problem = QStringLiteral("%1 行目: %2").arg(QString::number(row.row), paymentTerms.reason());
        // The email column is optional: an empty cell passes, and a filled one needs only an "@"
        // and no space.
        if (problem.isEmpty() && !customer.email.isEmpty() &&
            (!customer.email.contains(u'@') || customer.email.contains(u' ')))
            problem = QStringLiteral("%1 行目: メール「%2」はメールアドレスではありません。")
                          .arg(QString::number(row.row), customer.email);
        if (problem.isEmpty())
            problem = seen.problem(row.row, customer.name);
        if (!problem.isEmpty()) {
            result.refused << problem;
            continue;
        }
        // Both results hold values here, because a failed parse would have set problem and the row
        // would have been skipped.
        customer.closing = *closingDay;
        customer.terms = *paymentTerms;
        result.rows.push_back(std::move(customer));
    }
    return result;
}

} // namespace ledger
