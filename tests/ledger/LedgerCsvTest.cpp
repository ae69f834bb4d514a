#include "ledger/LedgerCsv.h"

#include <gtest/gtest.h>

namespace {

TEST(LedgerCsv, Utf8WithAMarkQuotedTextAndNoFormulaFromANameOrNumber) {
    ledger::LedgerEntry entry;
    entry.id = 12;
    entry.issuedAt = QDateTime::fromString(QStringLiteral("2026-03-16T01:02:03Z"), Qt::ISODate);
    entry.issuedDate = QDate(2026, 3, 16);
    entry.slipDate = QDate(2026, 3, 15);
    entry.slipNumber = QStringLiteral("=1+1");
    entry.party = QStringLiteral("喫茶\"ミモザ\", 本店");
    entry.honorific = QStringLiteral("様");
    entry.total = 4625;
    entry.rates = {{QStringLiteral("10"), 3750, 375}};
    entry.nonTaxable = 500;
    // A stored text changed behind the program's back is neutralised as any other.
    entry.rules = QStringLiteral("=SUM(1)");
    entry.voidedBy = 13;
    entry.voidReason = QStringLiteral("@宛名の誤り");
    // Who recorded: a name the server's administrator chose, which may look like a formula too.
    entry.recordedBy = QStringLiteral("+keiri");
    entry.voidRecordedBy = QStringLiteral("yamada");

    const QByteArray csv = ledger::ledgerCsv({entry});
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3); // heading, the entry, and the last line's end
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("番号,発行日時(UTC),発行日,伝票日付,種類,伝票番号,発行先")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",PDFのSHA-256,記録者,取消の記録者")));
    EXPECT_EQ(lines[1], QStringLiteral("12,2026-03-16T01:02:03Z,2026-03-16,\"2026-03-15\",請求書,\"'=1+1\","
                                       "\"喫茶\"\"ミモザ\"\", 本店\",\"様\",4625,0,0,3750,375,0,0,500,外税,"
                                       "\"'=SUM(1)\",\"\",取消,\"'@宛名の誤り\",,\"'+keiri\",\"yamada\""));
    EXPECT_EQ(lines[2], QString());
    // The rules in Japanese, as every other word of the list.
    for (const auto& [stored, shown] : {std::pair{"current", ",現行,"}, std::pair{"seed", ",旧,"}}) {
        entry.rules = QString::fromLatin1(stored);
        EXPECT_TRUE(QString::fromUtf8(ledger::ledgerCsv({entry})).contains(QString::fromUtf8(shown)))
            << stored;
    }
    EXPECT_EQ(ledger::exportedPdfName(entry), QStringLiteral("000012_請求書.pdf"));
}

} // namespace
