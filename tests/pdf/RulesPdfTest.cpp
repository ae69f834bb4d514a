// perido-pdf under each tax rules: with the program's own rules the seven documents are
// word for word and position for position what they were before today's rules existed
// (the reference in data/seed-rules, written by the program of that time, save the
// deposit and payment slips' vertical 入金先/出金先 caption, which ran 0.75 pt past its box
// and now shrinks to fit it); with today's
// rules and a registration number the documents add it and the per-rate summary, and
// every other word stays where it stood.
#include "calc/NumberText.h"
#include "calc/SlipCalculator.h"
#include "documents/QualifiedInvoice.h"
#include "files/SlipFile.h"
#include "platform/IniSettingsStore.h"
#include "slip/WindowVariables.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>

using documents::DocumentKind;
using pdftest::Workspace;
using slip::SlipField;

namespace {

void clearLines(slip::Slip& slip) {
    for (int n = 1; n <= slip::kSlipLineCount; ++n) {
        slip.setText(slip::名称(n), QString());
        slip.setText(slip::数量(n), QString());
        slip.setText(slip::単価(n), QString());
        slip.setLineTax(n, slip::LineTax::Standard);
    }
}

const QString kData = QStringLiteral(PERIDO_PDF_DATA);
const QString kNumber = QStringLiteral("T1234567890122");

QString fixture(const char* name) {
    return kData + QLatin1Char('/') + QString::fromLatin1(name);
}

// The pages of pdftotext -bbox, each a list of its word lines as written.
using Pages = std::vector<QStringList>;

Pages pagesOf(const QString& bbox) {
    Pages pages;
    for (const QString& line : bbox.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("<page")))
            pages.emplace_back();
        else if (trimmed.startsWith(QLatin1String("<word")) && !pages.empty())
            pages.back() << trimmed;
    }
    return pages;
}

Pages referencePages(DocumentKind kind) {
    QFile file(kData + QStringLiteral("/seed-rules/") + pdf::asciiName(kind) + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return pagesOf(QString::fromUtf8(file.readAll()));
}

Pages exportedPages(const Workspace& work, DocumentKind kind, const QStringList& extra,
                    const QStringList& slips) {
    const QString out = work.path(pdf::asciiName(kind) + QStringLiteral(".pdf"));
    QStringList arguments = {QStringLiteral("--force"), QStringLiteral("-d"), pdf::asciiName(kind)};
    arguments << extra;
    if (slips.size() > 1)
        arguments << QStringLiteral("--combine");
    arguments << QStringLiteral("-o") << out << slips;
    const pdftest::Result run = work.run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return pagesOf(
        pdftest::tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), out, QStringLiteral("-")}));
}

using Values = std::vector<std::pair<const char*, const char*>>;

void storeSettings(const Workspace& work, const Values& values) {
    platform::IniSettingsStore settings(work.configFolder());
    for (const auto& [key, value] : values)
        settings.write("perido", "Setting", QString::fromLatin1(key), QString::fromUtf8(value));
}

// A word's text from its line.
QString wordText(const QString& line) {
    const qsizetype start = line.indexOf(QLatin1Char('>')) + 1;
    return line.mid(start, line.lastIndexOf(QLatin1Char('<')) - start);
}
double wordTop(const QString& line) {
    static const QRegularExpression top(QStringLiteral("yMin=\"([\\d.]+)\""));
    return top.match(line).captured(1).toDouble();
}

constexpr DocumentKind kAllKinds[] = {
    DocumentKind::Invoice,     DocumentKind::DeliveryNote, DocumentKind::Quotation, DocumentKind::Receipt,
    DocumentKind::DepositSlip, DocumentKind::PaymentSlip,  DocumentKind::FreeForm};

// The program's own rules, however they come about, print what was always printed, even
// with a registration number stored.
TEST(RulesPdf, SeedRulesPrintTheSevenDocumentsAsBefore) {
    const struct {
        const char* label;
        Values settings;
        QStringList arguments;
    } cases[] = {
        {"nothing stored", {}, {}},
        {"choice off, number stored", {{"currentrules", "0"}, {"regnumber", "T1234567890122"}}, {}},
        {"choice on, --rules seed",
         {{"currentrules", "1"}, {"regnumber", "T1234567890122"}},
         {"--rules", "seed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Workspace work;
        storeSettings(work, c.settings);
        for (DocumentKind kind : kAllKinds) {
            SCOPED_TRACE(pdf::asciiName(kind).toStdString());
            const Pages reference = referencePages(kind);
            ASSERT_EQ(reference.size(), 2u);
            EXPECT_EQ(
                exportedPages(work, kind, c.arguments, {fixture("exclusive.prf"), fixture("inclusive.prf")}),
                reference);
        }
    }
}

// The slip's fields as the calculation under today's rules leaves them.
slip::Slip computedFixture(const char* name) {
    slip::Slip slip;
    files::applyToSlip(files::readSlipFile(fixture(name)).content, slip);
    slip::WindowVariables vars;
    testsupport::ScriptedPrompter prompter;
    calc::SlipCalculator calculator(slip, vars, prompter);
    calculator.setRules(slip::TaxRules::Current);
    calculator.計算開始処理();
    return slip;
}

double amount(const QString& text) {
    return QLocale::c().toDouble(QString(text).remove(QLatin1Char(',')));
}

TEST(RulesPdf, TodaysRulesAddTheNumberAndTheSummaryAndMoveNothing) {
    Workspace work;
    storeSettings(
        work,
        {{"currentrules", "1"}, {"regnumber", "t１２３４５６７８９０１２２"}, {"regcorp", "ペリド商店"}});
    for (DocumentKind kind : {DocumentKind::Invoice, DocumentKind::DeliveryNote, DocumentKind::Quotation,
                              DocumentKind::FreeForm}) {
        SCOPED_TRACE(pdf::asciiName(kind).toStdString());
        const Pages pages =
            exportedPages(work, kind, {}, {fixture("exclusive.prf"), fixture("inclusive.prf")});
        const Pages reference = referencePages(kind);
        ASSERT_EQ(pages.size(), 2u);
        for (size_t p = 0; p < 2; ++p) {
            const slip::Slip slip = computedFixture(p == 0 ? "exclusive.prf" : "inclusive.prf");
            QStringList added = pages[p];
            for (const QString& word : reference[p]) {
                // A qualified tax-inclusive document's tax row says the tax is included.
                if (slip.tax1() && wordText(word) == QStringLiteral("消費税額")) {
                    EXPECT_EQ(added.removeIf([](const QString& w) { return wordText(w) == "内消費税額"; }),
                              1);
                    continue;
                }
                EXPECT_TRUE(added.removeOne(word)) << "moved or gone: " << word.toStdString();
            }
            QStringList texts;
            for (const QString& word : added)
                texts << wordText(word);
            // Line 3 is the fixture's non-taxable line.
            ASSERT_TRUE(slip.check(3));
            const QString nonTaxable = slip.text(slip::合計(3));
            const QString total = slip.text(slip.tax1() ? SlipField::税込合計金額 : SlipField::小計);
            const QString taxableWord =
                calc::formatAmount(amount(total) - amount(nonTaxable)) +
                (slip.tax1() ? QStringLiteral("円(税込)") : QStringLiteral("円(税抜)"));
            const QStringList expected = {
                QStringLiteral("登録番号"),
                kNumber,
                slip.text(SlipField::税率) + QStringLiteral("%対象"),
                taxableWord,
                slip.tax1() ? QStringLiteral("内消費税") : QStringLiteral("消費税"),
                slip.text(SlipField::消費税) + QStringLiteral("円"),
                QStringLiteral("対象外"),
                nonTaxable + QStringLiteral("円"),
            };
            EXPECT_EQ(texts, expected);
            // The summary's words stand on one line.
            for (qsizetype i = 3; i < added.size(); ++i)
                EXPECT_DOUBLE_EQ(wordTop(added[i]), wordTop(added[2])) << texts[i].toStdString();
        }
        const Pages first = exportedPages(work, kind, {}, {fixture("exclusive.prf")});
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0], pages[0]);
    }
}

TEST(RulesPdf, TodaysReceiptCarriesTheIssuerCompanyAndTheNumber) {
    Workspace work;
    // The slip's own issuer block is the one in effect, and the number is that company's.
    storeSettings(work, {{"regnumber", "T1234567890122"}, {"regcorp", "ペリド商店"}});
    const Pages pages =
        exportedPages(work, DocumentKind::Receipt, {QStringLiteral("--rules"), QStringLiteral("current")},
                      {fixture("exclusive.prf")});
    ASSERT_EQ(pages.size(), 1u);
    QStringList added = pages[0];
    const Pages reference = referencePages(DocumentKind::Receipt);
    ASSERT_EQ(reference.size(), 2u);
    // Today the amount and the tax line lose the ※ (it marks reduced-rate items alone), and
    // the tax line, centred, moves with it: compared by their words. Every other word
    // stays; 8,321 yen needs no stamp either way.
    const auto onChangedLine = [&](const QString& word) {
        return wordTop(word) == wordTop(reference[0].filter(QStringLiteral("¥711※")).value(0)) ||
               wordText(word).endsWith(QStringLiteral("8,321※")) ||
               wordText(word) == QStringLiteral("¥8,321");
    };
    for (const QString& word : reference[0]) {
        if (!onChangedLine(word))
            EXPECT_TRUE(added.removeOne(word)) << "moved or gone: " << word.toStdString();
    }
    QStringList changed;
    for (const QString& word : QStringList(added)) {
        if (onChangedLine(word)) {
            changed << wordText(word);
            added.removeOne(word);
        }
    }
    EXPECT_EQ(changed,
              QStringList({QStringLiteral("¥8,321"), QStringLiteral("上記金額の内、¥711は、消費税"),
                           QStringLiteral("(消費税課税率"), QStringLiteral("10%"), QStringLiteral(")")}));
    QStringList texts;
    for (const QString& word : added)
        texts << wordText(word);
    // Above them, that the amount includes tax and each rate's total and tax.
    QStringList expected = {QStringLiteral("上記金額は消費税等を含みます（税率別内訳）")};
    for (const QString& line :
         documents::perRateSummaryLines(computedFixture("exclusive.prf"), slip::TaxRounding::HalfUp))
        expected << line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    expected << QStringLiteral("ペリド商店") << QStringLiteral("登録番号") << kNumber;
    EXPECT_EQ(texts, expected);
}

// Under today's rules without a number the documents print as under the program's own
// rules, with a note.
TEST(RulesPdf, TodaysRulesWithoutANumberPrintAsBeforeAndSaySo) {
    Workspace work;
    storeSettings(work, {{"currentrules", "1"}});
    const QString out = work.path(QStringLiteral("invoice.pdf"));
    const pdftest::Result run = work.run({QStringLiteral("-o"), out, QStringLiteral("--combine"),
                                          fixture("exclusive.prf"), fixture("inclusive.prf")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              QStringLiteral(
                  "perido-pdf: 注意: 登録番号が設定されていないため、書き出す書類は適格請求書になりません"
                  "（発行者情報で登録番号を設定してください）。\n"));
    EXPECT_EQ(pagesOf(pdftest::tool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), out, QStringLiteral("-")})),
              referencePages(DocumentKind::Invoice));
}

// The bakery's slip of 8 % bread, 10 % rental and gift boxes and a deposit without tax.
QString writeBakery(const Workspace& work, const QString& name, const QString& company) {
    return work.writeSlip(name, [&company](slip::Slip& slip) {
        const struct {
            const char16_t* name;
            const char* quantity;
            const char* price;
            slip::LineTax tax;
        } lines[] = {
            {u"食パン", "1", "105", slip::LineTax::Reduced},
            {u"食パン", "1", "105", slip::LineTax::Reduced},
            {u"食パン", "1", "105", slip::LineTax::Reduced},
            {u"器材レンタル", "1", "5504", slip::LineTax::Standard},
            {u"ギフト箱", "3", "1650", slip::LineTax::Standard},
            {u"保証金", "1", "10000", slip::LineTax::NonTaxable},
        };
        int n = 0;
        for (const auto& line : lines) {
            ++n;
            slip.setText(slip::名称(n), QString::fromUtf16(line.name));
            slip.setText(slip::数量(n), QString::fromLatin1(line.quantity));
            slip.setText(slip::単価(n), QString::fromLatin1(line.price));
            slip.setLineTax(n, line.tax);
        }
        slip.setText(SlipField::発行会社, company);
    });
}

QStringList wordsOf(const Pages& pages) {
    QStringList words;
    for (const QStringList& page : pages)
        for (const QString& line : page)
            words << wordText(line);
    return words;
}

TEST(RulesPdf, TheBakerysInvoiceAndReceiptGiveEachRate) {
    Workspace work;
    storeSettings(work, {{"currentrules", "1"}, {"regnumber", "T1234567890122"}, {"regcorp", "ペリド商店"}});
    const QString bakery = writeBakery(work, QStringLiteral("bakery.prf"), QStringLiteral("ペリド商店"));
    EXPECT_TRUE(files::readSlipFile(bakery).content.tag == QStringLiteral("4.20.0000"));

    const QStringList invoice = wordsOf(exportedPages(work, DocumentKind::Invoice, {}, {bakery}));
    // Each reduced line's ※ in the mark column, the non-taxable line's x.
    EXPECT_EQ(invoice.count(QStringLiteral("※")), 3) << invoice.join(' ').toStdString();
    EXPECT_EQ(invoice.count(QStringLiteral("x")), 2); // the deposit's line and the legend "x 印"
    for (const char* word :
         {"10%対象", "10,454円(税抜)", "1,045円", "※8%対象", "315円(税抜)", "25円", "※は軽減税率対象",
          "対象外", "10,000円", "20,769", "1,070", "21,839", "T1234567890122"})
        EXPECT_TRUE(invoice.contains(QString::fromUtf8(word))) << word;

    const QStringList receipt = wordsOf(exportedPages(work, DocumentKind::Receipt, {}, {bakery}));
    for (const char* word :
         {"上記金額は消費税等を含みます（税率別内訳）", "10%対象", "10,454円(税抜)", "1,045円", "※8%対象",
          "315円(税抜)", "25円", "10,000円", "上記金額の内、¥1,070は、消費税", "※は軽減税率対象"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(word))) << word;
    // Two rates: the tax row names neither alone, the receipt names both; the ※ marks the
    // reduced share, never the receipt's whole amount.
    EXPECT_FALSE(invoice.join(' ').contains(QStringLiteral("(税率"))) << invoice.join(' ').toStdString();
    const QString receiptText = receipt.join(' ');
    EXPECT_TRUE(receiptText.contains(QStringLiteral("(消費税課税率 10%・8% )"))) << receiptText.toStdString();
    EXPECT_FALSE(receiptText.contains(QStringLiteral("21,839※")));
}

// An all-8 % receipt names 8 % and no 10 %, though the slip's standard rate is 10 %.
TEST(RulesPdf, AnAllReducedRateReceiptNamesEightPercent) {
    Workspace work;
    storeSettings(work, {{"currentrules", "1"}, {"regnumber", "T1234567890122"}, {"regcorp", "ペリド商店"}});
    const QString slip = work.writeSlip(QStringLiteral("bread.prf"), [](slip::Slip& slip) {
        slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
        slip.setText(SlipField::税率, QStringLiteral("10"));
        slip.setTax1(true);
        clearLines(slip);
        slip.setText(slip::名称(1), QStringLiteral("食パン"));
        slip.setText(slip::数量(1), QStringLiteral("1"));
        slip.setText(slip::単価(1), QStringLiteral("58300"));
        slip.setLineTax(1, slip::LineTax::Reduced);
    });
    const QString text = wordsOf(exportedPages(work, DocumentKind::Receipt, {}, {slip})).join(' ');
    // The words as pdftotext parts them at the full-width blanks.
    EXPECT_TRUE(text.contains(QStringLiteral("(消費税課税率 8% )"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("※8%対象"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("10%"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("58,300※"))) << text.toStdString();
}

// A receipt that does not say what was sold, an invoice line with an amount and no name:
// perido-pdf names each and writes nothing, unless told --yes.
TEST(RulesPdf, WhatWasSoldIsAskedFor) {
    Workspace work;
    storeSettings(work, {{"currentrules", "1"}, {"regnumber", "T1234567890122"}, {"regcorp", "ペリド商店"}});
    const QString nameless = work.writeSlip(QStringLiteral("nameless.prf"), [](slip::Slip& slip) {
        slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
        slip.setText(SlipField::税率, QStringLiteral("10"));
        slip.setText(SlipField::但し, QString());
        clearLines(slip);
        slip.setText(slip::名称(1), QStringLiteral("機械"));
        slip.setText(slip::数量(1), QStringLiteral("1"));
        slip.setText(slip::単価(1), QStringLiteral("1000"));
        slip.setText(slip::名称(2), QString());
        slip.setText(slip::数量(2), QStringLiteral("2"));
        slip.setText(slip::単価(2), QStringLiteral("300"));
    });
    const QString unnamed = work.writeSlip(QStringLiteral("unnamed.prf"), [](slip::Slip& slip) {
        slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
        slip.setText(SlipField::税率, QStringLiteral("10"));
        slip.setText(SlipField::但し, QString());
        for (int n = 1; n <= slip::kSlipLineCount; ++n)
            slip.setText(slip::名称(n), QString());
    });
    const struct {
        DocumentKind kind;
        QString slip;
        QString point;
    } cases[] = {
        {DocumentKind::Invoice, nameless, QStringLiteral("2行目に金額がありますが、商品名がありません。")},
        {DocumentKind::Receipt, unnamed,
         QStringLiteral(
             "但し書き（何の代金か）がありません。領収証の「但し」に品名などを入力してください。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pdf::asciiName(c.kind).toStdString());
        const QString out = work.path(QStringLiteral("out.pdf"));
        const pdftest::Result refused = work.run({QStringLiteral("--force"), QStringLiteral("-d"),
                                                  pdf::asciiName(c.kind), QStringLiteral("-o"), out, c.slip});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(c.point)) << refused.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        const pdftest::Result written =
            work.run({QStringLiteral("--force"), QStringLiteral("--yes"), QStringLiteral("-d"),
                      pdf::asciiName(c.kind), QStringLiteral("-o"), out, c.slip});
        EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
        EXPECT_TRUE(QFile::remove(out));
    }
}

// A registration number that cannot exist is named, and the documents wait for --yes.
TEST(RulesPdf, ARegistrationNumberThatCannotExistIsNamed) {
    Workspace work;
    storeSettings(work, {{"currentrules", "1"}, {"regnumber", "T1234567890123"}, {"regcorp", "ペリド商店"}});
    const QString slip = writeBakery(work, QStringLiteral("bakery.prf"), QStringLiteral("ペリド商店"));
    const pdftest::Result refused =
        work.run({QStringLiteral("-o"), work.path(QStringLiteral("b.pdf")), slip});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("登録番号「T1234567890123」は、T の次の1桁")))
        << refused.err.toStdString();
    storeSettings(work, {{"regnumber", "T1234567890122"}});
    const pdftest::Result written =
        work.run({QStringLiteral("-o"), work.path(QStringLiteral("b.pdf")), slip});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
}

// A slip of another company: the check names the reason and the slip fails; with --yes
// the PDF is written without the number that is not that company's.
TEST(RulesPdf, AnotherCompanysSlipFailsOrPrintsWithoutTheNumber) {
    Workspace work;
    storeSettings(work, {{"currentrules", "1"}, {"regnumber", "T1234567890122"}, {"regcorp", "ペリド商店"}});
    const QString other = writeBakery(work, QStringLiteral("other.prf"), QStringLiteral("有限会社ほかの店"));
    const QString out = work.path(QStringLiteral("other.pdf"));
    const pdftest::Result refused = work.run({QStringLiteral("-o"), out, other});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral(
        "発行会社「有限会社ほかの店」が、発行者情報に記録された会社「ペリド商店」と異なります。")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--yes"))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    const pdftest::Result written = work.run({QStringLiteral("--yes"), QStringLiteral("-o"), out, other});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QString text =
        pdftest::tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("有限会社ほかの店")));
    EXPECT_FALSE(text.contains(QStringLiteral("T1234567890122")));
    EXPECT_FALSE(text.contains(QStringLiteral("登録番号")));
    EXPECT_TRUE(text.contains(QStringLiteral("※8%対象")));
}

} // namespace
