/*
 * These tests cover reading spreadsheet-saved CSV bytes into numbered rows and the item and
 * customer imports built on them. CsvReader detects UTF-8 with or without a byte-order mark, or
 * CP932, and handles quoted cells. It numbers rows as a spreadsheet shows them. The importers find
 * columns by the header names on row 1 and keep the good rows. Each bad row is listed as a refusal
 * with its row number and a reason, while a missing column, an empty file or an unclosed quote
 * fails the whole read.
 */
#include "ledger/ListImport.h"
#include "ledger/CsvReader.h"
#include "platform/Cp932Codec.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

// The file mixes CRLF and LF endings, a blank line, doubled quotes, a quoted comma and a quoted
// line break, and its last row has no line ending.
TEST(CsvReader, QuotedCellsKeepCommasQuotesAndLineBreaksAndTheRowsCountAsASpreadsheetShowsThem) {
    const QByteArray file = "\xEF\xBB\xBF"
                            "名称,単価\r\n"
                            "\"食パン, 角\",420\r\n"
                            "\r\n"
                            "\"ギフト箱 \"\"大\"\"\",\"1,100\"\n"
                            "\"二行\n目\", 5 \n"
                            "最後,1";
    const auto rows = CsvReader::read(file);
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 5u);
    EXPECT_EQ(rows->at(0).cells, QStringList({QStringLiteral("名称"), QStringLiteral("単価")}));
    EXPECT_EQ(rows->at(1).cells, QStringList({QStringLiteral("食パン, 角"), QStringLiteral("420")}));
    EXPECT_EQ(rows->at(2).row, 4); // the blank row 3 is left out but counted
    EXPECT_EQ(rows->at(2).cells, QStringList({QStringLiteral("ギフト箱 \"大\""), QStringLiteral("1,100")}));
    // The spaces around the unquoted 5 are trimmed, but the line break inside the quotes is kept.
    EXPECT_EQ(rows->at(3).cells, QStringList({QStringLiteral("二行\n目"), QStringLiteral("5")}));
    // The quoted two-line cell counts as one row, 5, so the last row is 6, not 7.
    EXPECT_EQ(rows->at(4).row, 6);
    EXPECT_EQ(rows->at(4).cells, QStringList({QStringLiteral("最後"), QStringLiteral("1")}));
}

TEST(CsvReader, TheEncodingIsToldApartAndAnOpenQuoteIsRefused) {
    const QString text = QStringLiteral("名称,単価\n食パン,420\n");
    // The same text is read as plain UTF-8, as UTF-8 with a byte-order mark, and as CP932, and
    // each must give the same cells.
    for (const QByteArray& bytes :
         {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), platform::Cp932Codec::encode(text)}) {
        const auto rows = CsvReader::read(bytes);
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(rows->at(1).cells.front(), QStringLiteral("食パン"));
    }
    // The quote opened on row 2 never closes, so the read fails whole and names row 2.
    const auto open = CsvReader::read(QStringLiteral("名称\n\"食パン\n").toUtf8());
    ASSERT_FALSE(open.ok());
    EXPECT_EQ(open.reason(),
              QStringLiteral("2 行目の「\"」で始まる欄が閉じられないままファイルが終わっています。"));
}

// 500 items as a spreadsheet in a Japanese office saves them, three of them wrong.
TEST(ListImport, ItemsFromAShiftJisFileAreTakenAndEachBadRowIsNamed) {
    // Data row n is spreadsheet row n + 1 because the header is row 1. Rows 18, 231 and 500 are
    // therefore the three bad ones, and 497 rows are kept.
    QString text = QStringLiteral("コード,名称,単価,税区分\r\n");
    for (int n = 1; n <= 500; ++n) {
        QString name = QStringLiteral("パン%1号").arg(n);
        QString price = QString::number(100 + n);
        // Odd n get the reduced rate and even n the standard rate, which is what rows 1 and 2 are
        // checked for below.
        QString tax = n % 2 ? QStringLiteral("軽減") : QStringLiteral("標準");
        if (n == 17)
            price = QStringLiteral("４２０円");
        if (n == 230)
            tax = QStringLiteral("8%");
        // This repeats the name of n = 1, so the later row 500 is refused and the earlier row 2 is
        // kept.
        if (n == 499)
            name = QStringLiteral("パン1号");
        text += QStringLiteral("P%1,%2,%3,%4\r\n").arg(QString::number(n), name, price, tax);
    }
    const auto read = readItemFile(platform::Cp932Codec::encode(text));
    ASSERT_TRUE(read.ok()) << read.reason().toStdString();
    EXPECT_EQ(read->rows.size(), 497u);
    EXPECT_EQ(read->refused,
              QStringList({QStringLiteral("18 行目: 単価「４２０円」が数ではありません。"),
                           QStringLiteral(
                               "231 行目: 税区分「8%」は「標準」「軽減」「対象外」のどれかにしてください。"),
                           QStringLiteral("500 行目: 名称「パン1号」は 2 行目にもあります。")}));
    const Item& first = read->rows.front();
    EXPECT_EQ(first.name, QStringLiteral("パン1号"));
    // The unit price stays as the text the file held, 100 + 1.
    EXPECT_EQ(first.unitPrice, QStringLiteral("101"));
    EXPECT_EQ(first.tax, slip::LineTax::Reduced);
    EXPECT_EQ(first.code, QStringLiteral("P1"));
    EXPECT_EQ(read->rows.at(1).tax, slip::LineTax::Standard);
}

// The 17 full-width letters on row 3 exceed the limit, while the 16 on row 4 fit. Row 4 is the
// only one kept.
TEST(ListImport, ANameTheSlipCouldNotHoldIsRefused) {
    const QString file = QStringLiteral("名称,単価,税区分\n"
                                        ",100,標準\n"
                                        "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱ,100,標準\n"
                                        "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ,100,対象外\n"
                                        "€ケーキ,100,標準\n"
                                        "安い,12345678901,標準\n");
    const auto read = readItemFile(file.toUtf8());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->rows.size(), 1u);
    EXPECT_EQ(read->rows.front().tax, slip::LineTax::NonTaxable);
    EXPECT_EQ(
        read->refused,
        QStringList({QStringLiteral("2 行目: 名称がありません。"),
                     QStringLiteral("3 行目: 名称「ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱ」が長すぎます（全角 16 "
                                    "文字、半角 32 文字まで）。"),
                     QStringLiteral("5 行目: 名称「€ケーキ」に使えない文字「€」があります。"),
                     QStringLiteral("6 行目: 単価「12345678901」が長すぎます（10 文字まで）。")}));
}

// Row 3 keeps its blank email and note. Rows 4 to 7 each break one rule: honorific length, closing
// day range, payment wording and email form.
TEST(ListImport, CustomersCarryTheirTermsAndAFileWithoutAColumnIsRefusedWhole) {
    const QString file = QStringLiteral("名称,敬称,締日,支払条件,メール,メモ\n"
                                        "喫茶ミモザ,様,末日,翌月末,mimoza@example.jp,朝一番に配達\n"
                                        "カフェ木漏れ日,御中,20,翌々月10日,,\n"
                                        "パン工房,殿下さま,末日,翌月末,,\n"
                                        "青空食堂,様,31,翌月末,,\n"
                                        "山の上,様,末日,来月,,\n"
                                        "海辺,様,末日,30日後,umibe,\n");
    const auto read = readCustomerFile(file.toUtf8());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read->rows.size(), 2u);
    const Customer& mimoza = read->rows.front();
    EXPECT_EQ(mimoza.honorific, QStringLiteral("様"));
    EXPECT_TRUE(mimoza.closing.isMonthEnd());
    // A sale on 20 November under a month-end closing with next-month-end terms is expected to
    // fall due on 31 December.
    EXPECT_EQ(mimoza.terms.dueDate(mimoza.closing.closingFor(QDate(2026, 11, 20))), QDate(2026, 12, 31));
    EXPECT_EQ(mimoza.email, QStringLiteral("mimoza@example.jp"));
    EXPECT_EQ(mimoza.note, QStringLiteral("朝一番に配達"));
    EXPECT_EQ(read->rows.at(1).closing, ClosingDay::onDay(20));
    EXPECT_EQ(
        read->refused,
        QStringList(
            {QStringLiteral("4 行目: 敬称「殿下さま」は全角 2 文字、半角 4 文字までの文字にしてください。"),
             QStringLiteral("5 行目: 締日「31」は 1 から 28 までの日か「末日」で入力してください。"),
             QStringLiteral("6 行目: "
                            "支払条件「来月」が読めません。「翌月末」「翌々月10日」「30日後」のように入力して"
                            "ください。"),
             QStringLiteral("7 行目: メール「umibe」はメールアドレスではありません。")}));

    // The file has no payment-terms column, so the whole file is refused and the reason points at
    // the header on row 1.
    const auto withoutTerms =
        readCustomerFile(QStringLiteral("名称,敬称,締日\n喫茶ミモザ,様,末日\n").toUtf8());
    ASSERT_FALSE(withoutTerms.ok());
    EXPECT_EQ(withoutTerms.reason(), QStringLiteral("1 行目に「支払条件」の列がありません。"));
    // An empty file is a failure, never an empty list.
    const auto empty = readItemFile(QByteArray());
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.reason(), QStringLiteral("ファイルに行がありません。1 行目に列の名前を書いてください。"));
}

} // namespace
} // namespace ledger
