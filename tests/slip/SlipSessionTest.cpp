/*
 * Tests SlipSession's flows around one slip: loading from a command line, Clear (クリア), New (新規作成),
 * closing and tax rules. It uses an in-memory settings store, a scripted prompter that expects
 * given messages and returns given answers, and callbacks for calculation, save and open that the
 * fixture counts. The fixture's issuer settings are what a cleared slip must show. Its save
 * callback sets datare to "0" only when saveSucceeds, so each test decides whether a save leaves
 * the slip unchanged. A datare of "0" means unchanged and "1" changed.
 */
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace slip;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// The separators around the dash are full-width spaces.
const QString kUntitledTitle = QStringLiteral("無題.prf　-　ペリド　V 4.20.0000");

// The text still holds "\r\r" because the prompter receives it before MessageBoxPrompter turns
// carriage returns into line feeds.
QString savePrompt(const QString& name) {
    return QStringLiteral("ファイル ") + name +
           QStringLiteral(" は最終保存後から更新されています。\r\r変更を保存しますか？");
}

class SlipSessionTest : public ::testing::Test {
protected:
    SlipSessionTest() {
        settings.write("perido", "Setting", "regcorp", "株式会社テスト");
        settings.write("perido", "Setting", "regaddress", "東京都千代田区");
        settings.write("perido", "Setting", "regaddress2", "1-1-1");
        settings.write("perido", "Setting", "regname", "山田");
        session.setCalculation([this] { ++calculations; });
        session.setSaveCommand([this] {
            ++saves;
            // An empty saveResult is what a failed save leaves. The changed-slip cases expect the
            // slip to be kept then.
            session.vars().saveResult = saveSucceeds ? QStringLiteral("ok") : QString();
            if (saveSucceeds)
                session.slip().setDatare("0");
        });
    }

    // Touches fields that mark the slip changed (発行先, a quantity, 但し, a check) and ones that do
    // not (備考1, 発行会社). It also sets the rate to "8", so a clear must reset each kind.
    void fillSomething() {
        Slip& slip = session.slip();
        slip.setText(SlipField::発行先, "A社");
        slip.setText(数量(3), "2");
        slip.setText(SlipField::備考1, "備考");
        slip.setText(SlipField::但し, "品代");
        slip.setText(SlipField::税率, "8");
        slip.setCheck(4, true);
        slip.setText(SlipField::発行会社, "別の会社");
    }

    // The loop skips fields that a clear fills from settings or rules rather than emptying.
    // tax1WasOn only gates that empty-field loop.
    void expectCleared(bool tax1WasOn) {
        const Slip& slip = session.slip();
        for (int i = 0; i < kSlipFieldCount; ++i) {
            const auto f = static_cast<SlipField>(i);
            if (f == SlipField::税率 || f == SlipField::発行会社 || f == SlipField::住所1 ||
                f == SlipField::住所2 || f == SlipField::担当)
                continue;
            if (tax1WasOn)
                EXPECT_EQ(slip.text(f), "") << fieldName(f).toStdString();
        }
        EXPECT_EQ(slip.text(SlipField::税率), "5");
        EXPECT_EQ(slip.text(SlipField::発行会社), "株式会社テスト");
        EXPECT_EQ(slip.text(SlipField::住所1), "東京都千代田区");
        EXPECT_EQ(slip.text(SlipField::住所2), "1-1-1");
        EXPECT_EQ(slip.text(SlipField::担当), "山田");
        EXPECT_TRUE(slip.tax1());
        for (int n = 1; n <= kSlipLineCount; ++n)
            EXPECT_FALSE(slip.check(n));
        EXPECT_EQ(slip.datare(), "0");
        EXPECT_EQ(session.vars().currentFileName, "無題.prf");
        EXPECT_EQ(session.vars().saveResult, "");
        EXPECT_EQ(session.title(), kUntitledTitle);
    }

    // Members are built in declaration order, so settings and prompter exist before session is
    // constructed with them.
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    SlipSession session{prompter, settings};
    int calculations = 0;
    int saves = 0;
    bool saveSucceeds = true;
};

} // namespace

// Each case sets datare to "0" first, so isChanged shows whether that one write marked the slip.
// Writing the same text to 印紙額 still marks it. A check marks only when it actually changes. 備考1,
// 発行会社 and 担当 never mark.
TEST_F(SlipSessionTest, ChangeTracking) {
    Slip& slip = session.slip();
    const struct {
        std::function<void()> write;
        bool marks;
    } cases[] = {
        {[&] { slip.setText(SlipField::年, "2006"); }, true},
        {[&] { slip.setText(SlipField::印紙額, ""); }, true}, // same text again still counts
        {[&] { slip.setText(SlipField::但し, "x"); }, true},
        {[&] { slip.setCheck(2, true); }, true},
        {[&] { slip.setCheck(2, true); }, false}, // no change of the mark
        {[&] { slip.setText(SlipField::備考1, "x"); }, false},
        {[&] { slip.setText(SlipField::発行会社, "x"); }, false},
        {[&] { slip.setText(SlipField::担当, "x"); }, false},
        {[&] { slip.setTax1(true); }, false}, // already on: nothing happens
    };
    for (const auto& c : cases) {
        slip.setDatare("0");
        c.write();
        EXPECT_EQ(slip.isChanged(), c.marks) << &c - cases;
    }
    EXPECT_EQ(calculations, 0);
    slip.setTax1(false);
    slip.setTax1(true);
    // setTax1(true) while already on ran nothing. Turning tax1 off and then on again runs the
    // calculation once for each real change.
    EXPECT_EQ(calculations, 2);
}

TEST_F(SlipSessionTest, LoadingFillsIssuerAndTitle) {
    std::vector<QString> titles;
    session.setTitleListener([&](const QString& t) { titles.push_back(t); });
    ASSERT_TRUE(session.load(QString()));
    EXPECT_EQ(session.title(), kUntitledTitle);
    EXPECT_EQ(session.slip().text(SlipField::発行会社), "株式会社テスト");
    EXPECT_EQ(session.slip().text(SlipField::担当), "山田");
    EXPECT_EQ(session.slip().datare(), "0");
    EXPECT_EQ(session.vars().commandLineText, "");
    // The title listener hears the title exactly once during load.
    EXPECT_EQ(titles, std::vector<QString>{kUntitledTitle});
}

TEST_F(SlipSessionTest, CommandLinesThatEndTheProgram) {
    const QString usage =
        QStringLiteral("ｺﾏﾝﾄﾞﾗｲﾝからの呼び出し方（ファイルを開く）\n\n"
                       "書式　App.Path\\perido.exe < File.Path and Name >\n"
                       "ex c:\\program files\\ペリド\\perido.exe c:\\my documents\\無題.prf");
    const QString keyFile = QStringLiteral("ペリドキーファイルを直接開くことはできません。");
    const QString encrypted = QStringLiteral("ペリド暗号済みデータファイルを直接開くことはできません。");
    const struct {
        QString commandLine;
        QString message;
        MessageIcon icon;
    } cases[] = {
        {"/?", usage, MessageIcon::None},
        {"-?", usage, MessageIcon::None},
        {"?", usage, MessageIcon::None},
        {"/home/a/鍵.pkf", keyFile, MessageIcon::Error},
        {"/home/a b/data.pcf", encrypted, MessageIcon::Error},
        {"xpkf", keyFile, MessageIcon::Error},
    };
    for (const auto& c : cases) {
        // Each case gets its own prompter and session, so expectations do not carry over. load
        // returns false and the open command never runs. "xpkf" shows the key-file check matches a
        // bare ending without a dot.
        testsupport::ScriptedPrompter local;
        SlipSession fresh(local, settings);
        int opens = 0;
        fresh.setOpenCommand([&] { ++opens; });
        local.expectNotice(c.message, c.icon);
        EXPECT_FALSE(fresh.load(c.commandLine)) << c.commandLine.toStdString();
        EXPECT_EQ(opens, 0);
    }
}

TEST_F(SlipSessionTest, CommandLineFileIsOpenedAfterClear) {
    QString seen;
    session.setOpenCommand([&] {
        seen = session.vars().commandLineText;
        // The open command sees rate "5", so the slip is cleared before the file is opened.
        EXPECT_EQ(session.slip().text(SlipField::税率), "5");
    });
    // A path with blanks and a suffix in another case arrive whole.
    EXPECT_TRUE(session.load("/home/a b/伝票 1.PKF"));
    EXPECT_EQ(seen, "/home/a b/伝票 1.PKF");

    session.setOpenCommand([&] { session.requestQuit(); });
    // An open command that asks to quit makes load return false.
    EXPECT_FALSE(session.load("/missing.prf"));
}

TEST_F(SlipSessionTest, ClearWithTax1On) {
    fillSomething();
    session.slip().setReduced(2, true);
    session.slip().setReducedRate("6.24");
    session.slip().setText(SlipField::小計, "3,650");
    session.vars().currentFileName = "/data/a.prf";
    session.vars().saveResult = "ok";
    session.クリア();
    // With tax1 already on, Clear does not run the calculation. It still resets the reduced lines
    // and sets the reduced rate to "8".
    EXPECT_EQ(calculations, 0);
    expectCleared(true);
    EXPECT_FALSE(session.slip().hasReducedLine());
    EXPECT_EQ(session.slip().reducedRate(), "8");
}

TEST_F(SlipSessionTest, ClearWithTax1OffComputesOverTheHalfClearedSlip) {
    fillSomething();
    session.slip().setTax1(false);
    // Turning tax1 off ran the calculation once.
    ASSERT_EQ(calculations, 1);
    // What the calculation sees when Clear turns tax1 on.
    QString rateSeen, commentSeen, quantitySeen, provisoSeen;
    bool checkSeen = false;
    session.setCalculation([&] {
        Slip& slip = session.slip();
        rateSeen = slip.text(SlipField::税率);
        commentSeen = slip.text(SlipField::コメント);
        quantitySeen = slip.text(数量(3));
        provisoSeen = slip.text(SlipField::但し);
        checkSeen = slip.check(4);
        slip.setText(SlipField::小計, "計算不可");
    });
    session.slip().setText(SlipField::コメント, "c");
    session.クリア();
    EXPECT_EQ(rateSeen, "5");
    EXPECT_EQ(commentSeen, "");
    EXPECT_EQ(quantitySeen, "");
    EXPECT_EQ(provisoSeen, "品代"); // cleared only after tax1
    EXPECT_TRUE(checkSeen);
    // The calculation runs midway through Clear, after the rate, コメント and quantities are reset but
    // before 但し and check 4. The 小計 it writes survives because 小計 is emptied before tax1 is turned
    // on.
    EXPECT_EQ(session.slip().text(SlipField::小計), "計算不可");
    EXPECT_EQ(session.slip().datare(), "0");
}

TEST_F(SlipSessionTest, NewOnAnUnchangedSlipClearsWithoutAsking) {
    fillSomething();
    session.slip().setDatare("0");
    session.新規作成();
    expectCleared(true);
    // An unchanged slip is cleared with no prompt and no save.
    EXPECT_EQ(saves, 0);
}

TEST_F(SlipSessionTest, NewOnAChangedSlip) {
    const struct {
        MessageAnswer answer;
        bool saveSucceeds;
        bool cleared;
        int saves;
    } cases[] = {
        {MessageAnswer::Yes, true, true, 1},
        {MessageAnswer::Yes, false, false, 1}, // save cancelled in its dialog
        {MessageAnswer::No, true, true, 0},
        {MessageAnswer::Cancel, true, false, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from a cleared slip with zero saves. The prompt names the current file.
        // A failed save after Yes keeps the slip changed with datare "1", and Cancel keeps it
        // without saving.
        session.クリア();
        saves = 0;
        saveSucceeds = c.saveSucceeds;
        fillSomething();
        session.vars().currentFileName = "/data/請求.prf";
        prompter.expect(savePrompt("/data/請求.prf"), MessageIcon::Warning, MessageButtons::YesNoCancel,
                        c.answer);
        session.新規作成();
        EXPECT_EQ(saves, c.saves);
        if (c.cleared) {
            expectCleared(true);
        } else {
            EXPECT_EQ(session.slip().text(SlipField::発行先), "A社");
            EXPECT_EQ(session.slip().datare(), "1");
        }
    }
}

TEST_F(SlipSessionTest, ClosingFlow) {
    const struct {
        bool changed;
        MessageAnswer answer;
        bool saveSucceeds;
        bool closes;
    } cases[] = {
        {false, MessageAnswer::Ok, true, true},     {true, MessageAnswer::Yes, true, true},
        {true, MessageAnswer::Yes, false, false},   {true, MessageAnswer::No, true, true},
        {true, MessageAnswer::Cancel, true, false},
    };
    for (const auto& c : cases) {
        session.クリア();
        saveSucceeds = c.saveSucceeds;
        if (c.changed) {
            fillSomething();
            // After a clear the file name is untitled, so the prompt names "無題.prf". An unchanged
            // slip closes with no prompt.
            prompter.expect(savePrompt("無題.prf"), MessageIcon::Warning, MessageButtons::YesNoCancel,
                            c.answer);
        }
        EXPECT_EQ(session.mayClose(), c.closes);
        if (!c.closes)
            EXPECT_EQ(session.slip().text(SlipField::発行先), "A社");
    }
}

// A new slip starts at the rate of the rules in force: at start-up, on Clear and on New.
TEST(SlipSessionRules, NewSlipsStartAtTheRateOfTheRules) {
    const struct {
        const char* stored; // currentrules
        const char* rate;
    } cases[] = {{nullptr, "5"}, {"0", "5"}, {"1", "10"}, {"yes", "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(never written)");
        testsupport::MemorySettingsStore settings;
        if (c.stored)
            settings.write("perido", "Setting", "currentrules", QString::fromUtf8(c.stored));
        testsupport::ScriptedPrompter prompter;
        SlipSession session(prompter, settings);
        ASSERT_TRUE(session.load(QString()));
        EXPECT_EQ(session.slip().text(SlipField::税率), QString::fromUtf8(c.rate));
        EXPECT_EQ(session.slip().datare(), "0");
        session.slip().setText(SlipField::税率, "8");
        session.クリア();
        EXPECT_EQ(session.slip().text(SlipField::税率), QString::fromUtf8(c.rate));
        session.slip().setText(SlipField::税率, "8");
        // datare is set to "0" so New clears without asking, and the rate is reset on each of
        // load, Clear and New.
        session.slip().setDatare("0");
        session.新規作成();
        EXPECT_EQ(session.slip().text(SlipField::税率), QString::fromUtf8(c.rate));
    }
}

// The user's choice is stored and in force at once; a run's own rules store nothing.
TEST(SlipSessionRules, ChoosingStoresSettingOnlyOverrides) {
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    SlipSession session(prompter, settings);
    EXPECT_EQ(session.taxRules(), TaxRules::Seed);
    session.chooseTaxRules(TaxRules::Current);
    // chooseTaxRules stores "1" or "0" under currentrules, and the key is read back under any
    // spelling of the names.
    EXPECT_EQ(settings.read("perido", "setting", "CurrentRules"), "1");
    session.クリア();
    EXPECT_EQ(session.slip().text(SlipField::税率), "10");
    session.chooseTaxRules(TaxRules::Seed);
    EXPECT_EQ(settings.read("perido", "Setting", "currentrules"), "0");

    session.setTaxRules(TaxRules::Current);
    EXPECT_EQ(session.taxRules(), TaxRules::Current);
    // setTaxRules changes the rules in force but writes nothing, so the stored value stays "0".
    EXPECT_EQ(settings.read("perido", "Setting", "currentrules"), "0");

    // A choice that cannot be stored is said to last only for this run.
    settings.failWrites("Permission denied");
    prompter.expectNotice("税制の選択を記録できませんでした。この選択は終了するまで有効です。\n"
                          "設定ファイル: /home/user/.config/perido/perido.ini\n理由: Permission denied",
                          MessageIcon::Error);
    session.chooseTaxRules(TaxRules::Seed);
    // When the store refuses, the notice quotes the settings file and the reason. The choice still
    // takes effect for this run while the stored value stays unchanged.
    EXPECT_EQ(session.taxRules(), TaxRules::Seed);
    EXPECT_EQ(settings.read("perido", "Setting", "currentrules"), "0");
}

// Under today's rules a new slip is dated today, its year written as the user last wrote
// one (kept across runs); under the program's own rules its date stays empty.
TEST(SlipSessionRules, ANewSlipUnderTodaysRulesIsDatedTodayInTheFormLastWritten) {
    testsupport::MemorySettingsStore settings;
    settings.write("perido", "Setting", "currentrules", "1");
    testsupport::ScriptedPrompter prompter;
    auto session = std::make_unique<SlipSession>(prompter, settings);
    session->setClock([] { return QDate(2026, 12, 13); });
    const auto date = [&session] {
        const Slip& slip = session->slip();
        return slip.text(SlipField::年) + "/" + slip.text(SlipField::月) + "/" + slip.text(SlipField::日);
    };
    ASSERT_TRUE(session->load(QString()));
    EXPECT_EQ(date(), "2026/12/13");
    EXPECT_EQ(session->slip().datare(), "0");

    session->slip().setText(SlipField::年, "Ｒ７");
    session->クリア();
    // A year written "Ｒ７" sets the form, and the next clear writes today's year in that form,
    // half-width. Counting 2019 as 1, as the next session shows, 2026 is 8.
    EXPECT_EQ(date(), "R8/12/13");
    EXPECT_EQ(session->slip().datare(), "0");

    session = std::make_unique<SlipSession>(prompter, settings);
    session->setClock([] { return QDate(2019, 5, 1); });
    // The new session starts in the form last written, so the form is kept in settings across
    // runs.
    ASSERT_TRUE(session->load(QString()));
    EXPECT_EQ(date(), "R1/5/1");
    session->slip().setText(SlipField::年, "2019");
    session->クリア();
    EXPECT_EQ(date(), "2019/5/1");

    // A year that is none leaves the form as it was.
    session->slip().setText(SlipField::年, "来年");
    // "来年" is not a year, so the form stays as written before, the Western "2019".
    session->クリア();
    EXPECT_EQ(date(), "2019/5/1");

    // An untouched new slip follows the rules chosen; one with entries keeps its date.
    session->chooseTaxRules(TaxRules::Seed);
    // An untouched slip follows each choice of rules: Seed empties the date and Current dates it
    // again. Once 発行先 is entered, changing the rules leaves the date alone.
    EXPECT_EQ(date(), "//");
    session->chooseTaxRules(TaxRules::Current);
    EXPECT_EQ(date(), "2019/5/1");
    session->slip().setText(SlipField::発行先, "A社");
    session->chooseTaxRules(TaxRules::Seed);
    EXPECT_EQ(date(), "2019/5/1");
}
