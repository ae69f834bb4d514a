/*
 * Tests the remarks and issuer editors against a SlipSession backed by an in-memory settings store
 * and a scripted prompter. The fixture stores one issuer block in settings and then loads the
 * session, so the slip starts with that block; the issuer editor works on the session's slip. The
 * tests check what each editor shows on opening and what accept, apply and store write: to the
 * slip, to settings, or to both. They also check which questions and notices storing raises and
 * what the next Clear picks up.
 */
#include "app/IssuerEditor.h"
#include "app/RemarksEditor.h"
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace app;
using namespace slip;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// The confirmation asked before every store; \r is its line break.
const QString kStoreQuestion =
    "今までレジストリに記録されていた値は新しく設定した値に変更されます。\r続行しますか？";

const IssuerInfo kStored{"ペリド商店", "東京都千代田区1-1", "TEL 03-0000-0000", "山田"};
const IssuerInfo kEdited{"丸角商会", "大阪市北区2-2", "", "佐藤"};

class SlipDialogsTest : public ::testing::Test {
protected:
    // Storing before load means the loaded slip takes kStored as its issuer block, which later
    // tests compare against.
    SlipDialogsTest() {
        EXPECT_TRUE(storeIssuer(settings, kStored).ok);
        EXPECT_TRUE(session.load(QString()));
    }

    Slip& slip() { return session.slip(); }

    // Member order matters here. Settings and prompter are built before session, which takes them,
    // and session is built before issuer, which takes its slip.
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    SlipSession session{prompter, settings};
    IssuerEditor issuer{session.slip(), settings, prompter};
};

} // namespace

TEST_F(SlipDialogsTest, RemarksOkMarksTheSlipEvenWithoutEdits) {
    slip().setText(SlipField::備考1, "振込手数料は貴社負担");
    RemarksEditor remarks(slip());
    const auto [line1, line2] = remarks.opening();
    EXPECT_EQ(line1, "振込手数料は貴社負担");
    EXPECT_EQ(line2, "");
    // Reading the opening lines leaves datare at "0".
    EXPECT_EQ(slip().datare(), "0");

    // Accepting the unchanged lines still sets datare to "1".
    remarks.accept(line1, line2);
    EXPECT_EQ(slip().datare(), "1");

    // A 500-character second line is stored whole: accept does not cut lengths.
    const QString longLine(500, QChar(u'備'));
    remarks.accept("一行目", longLine);
    EXPECT_EQ(slip().text(SlipField::備考1), "一行目");
    EXPECT_EQ(slip().text(SlipField::備考2), longLine);
}

TEST_F(SlipDialogsTest, OpeningShowsTheSlipBlockWhenAnyOfItIsFilled) {
    const struct {
        const char* name;
        IssuerInfo slipBlock;
        IssuerInfo shown;
    } cases[] = {
        {"empty slip block", {}, kStored},
        {"only the person", {"", "", "", "鈴木"}, {"", "", "", "鈴木"}},
        {"only the second address line", {"", "", "FAX 06-1111-1111", ""}, {"", "", "FAX 06-1111-1111", ""}},
        {"whole block", kEdited, kEdited},
    };
    // The slip block is shown when any one of its four fields is non-empty. Only a fully empty
    // block falls back to the stored one, and issuerInEffect agrees with opening in every case.
    for (const auto& c : cases) {
        setSlipIssuer(slip(), c.slipBlock);
        EXPECT_EQ(issuer.opening(), c.shown) << c.name;
        EXPECT_EQ(issuerInEffect(slip(), settings), c.shown) << c.name;
    }
}

TEST_F(SlipDialogsTest, StoringAsksAndLeavesTheSlipAlone) {
    // Answering No makes store return false and leaves settings as they were.
    prompter.expect(kStoreQuestion, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
    EXPECT_FALSE(issuer.store(kEdited));
    EXPECT_EQ(readStoredIssuer(settings), kStored);

    // Answering Yes writes settings and shows the success notice. The slip's block and datare stay
    // as they were, while recall reads the new stored block.
    prompter.expect(kStoreQuestion, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice("正常に記録されました", MessageIcon::Information);
    EXPECT_TRUE(issuer.store(kEdited));
    EXPECT_EQ(readStoredIssuer(settings), kEdited);
    EXPECT_EQ(slipIssuer(slip()), kStored);
    EXPECT_EQ(slip().datare(), "0");
    EXPECT_EQ(issuer.recall(), kEdited);

    // The next Clear takes the new block.
    session.クリア();
    EXPECT_EQ(slipIssuer(slip()), kEdited);
}

// A store that cannot write says so, with the settings file and the reason, and
// never claims success.
TEST_F(SlipDialogsTest, AStoreThatCannotBeWrittenIsReportedNotCalledSuccess) {
    // Every settings write now fails with this reason, which the error notice quotes.
    settings.failWrites("Not a directory");
    // The block alone, and the block with the registration number.
    for (const bool withNumber : {false, true}) {
        SCOPED_TRACE(withNumber ? "with the number" : "block only");
        prompter.expect(kStoreQuestion, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
            .expectNotice(
                "発行者情報を記録できませんでした。\n設定ファイル: /home/user/.config/perido/perido.ini\n"
                "理由: Not a directory",
                MessageIcon::Error);
        // Both overloads return false, store nothing and leave registrationNumber empty.
        EXPECT_FALSE(withNumber ? issuer.store(kEdited, "T1234567890122") : issuer.store(kEdited));
        EXPECT_EQ(readStoredIssuer(settings), kStored);
        EXPECT_EQ(issuer.registrationNumber(), "");
        EXPECT_EQ(slipIssuer(slip()), kStored);
    }
}

// A number whose check digit does not match the other twelve cannot exist: the user is
// told so in plain words and may keep it. A number typed with hyphens is stored plain.
TEST_F(SlipDialogsTest, ANumberThatCannotExistIsQuestionedBeforeItIsStored) {
    const QString warning = QStringLiteral(
        "登録番号「T1234567890123」は、T の次の1桁（チェック用の数字）が残りの12桁と合わないため、"
        "実在しない番号です。入力に誤りがないか確かめてください。\n\nこの番号のまま記録しますか？");
    // The check-digit question comes before the store question, and No ends the call at once.
    prompter.expect(warning, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::No);
    EXPECT_FALSE(issuer.store(kEdited, "T1234567890123"));
    EXPECT_EQ(issuer.registrationNumber(), "");

    prompter.expect(warning, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expect(kStoreQuestion, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice("正常に記録されました", MessageIcon::Information);
    EXPECT_TRUE(issuer.store(kEdited, "T1234567890123"));
    EXPECT_EQ(issuer.registrationNumber(), "T1234567890123");

    // A valid number, however it is written, asks nothing more than the store does.
    prompter.expect(kStoreQuestion, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice("正常に記録されました", MessageIcon::Information);
    // Full-width letters, digits and hyphens are normalized to T plus thirteen plain digits before
    // the number is checked and stored.
    EXPECT_TRUE(issuer.store(kEdited, "Ｔ１２３４－５６７８－９０１２－２"));
    EXPECT_EQ(issuer.registrationNumber(), "T1234567890122");
}

TEST_F(SlipDialogsTest, StoringEmptyFieldsEmptiesTheNextSlip) {
    prompter.expect(kStoreQuestion, MessageIcon::Warning, MessageButtons::YesNo, MessageAnswer::Yes)
        .expectNotice("正常に記録されました", MessageIcon::Information);
    // An empty block writes empty values under regcorp and regname rather than leaving the old
    // ones.
    issuer.store({});
    EXPECT_EQ(settings.read("perido", "Setting", "regcorp"), "");
    EXPECT_EQ(settings.read("perido", "Setting", "regname"), "");
    session.クリア();
    EXPECT_EQ(slipIssuer(slip()), IssuerInfo{});
}

TEST_F(SlipDialogsTest, ApplyingChangesOnlyTheSlip) {
    // apply writes only the slip and marks it, leaving settings alone; opening then shows the
    // slip's block.
    issuer.apply(kEdited);
    EXPECT_EQ(slipIssuer(slip()), kEdited);
    EXPECT_EQ(slip().datare(), "1");
    EXPECT_EQ(readStoredIssuer(settings), kStored);
    EXPECT_EQ(issuer.opening(), kEdited);
}
