/*
 * Tests ColourChoice: handOver puts a document kind's colour key into the window variables, and
 * choose stores a preset's text under that key, then shows a notice through the prompter. Each
 * notice is scripted before the call that raises it. A failing settings write is reported with the
 * settings file and the reason. refuseColourCode shows an error and writes nothing.
 */
#include "documents/ColourChoice.h"

#include "slip/WindowVariables.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace documents;
using platform::MessageIcon;

namespace {

// These are the kinds checked against each other: a choice made for one kind must leave every
// other kind's key empty.
const DocumentKind kColoured[] = {DocumentKind::Invoice,     DocumentKind::DeliveryNote,
                                  DocumentKind::Quotation,   DocumentKind::DepositSlip,
                                  DocumentKind::PaymentSlip, DocumentKind::FreeForm};

// Reads the raw stored text, which is empty for a key never written.
QString stored(const testsupport::MemorySettingsStore& settings, const QString& key) {
    return settings.read("perido", "setting", key);
}

} // namespace

TEST(ColourChoice, APresetIsStoredUnderTheKeyOfTheDocumentWhoseButtonWasPressed) {
    for (DocumentKind kind : kColoured) {
        for (const PresetColour& preset : presetColours()) {
            // A fresh store, prompter and variables for each kind and preset pair keeps one choice
            // from leaking into the next check.
            testsupport::MemorySettingsStore settings;
            testsupport::ScriptedPrompter prompter;
            slip::WindowVariables vars;
            ColourChoice::handOver(vars, kind);
            // handOver must leave the kind's colour key in Color_Mode; the loop below confirms
            // that choose writes to that same key.
            EXPECT_EQ(vars.Color_Mode, kindInfo(kind).colourKey);

            prompter.expectNotice("変更を有効にするには、印刷プレビューを一度閉じて下さい。",
                                  MessageIcon::Information, "色変更");
            ColourChoice(vars, settings, prompter).choose(preset);
            for (DocumentKind other : kColoured)
                EXPECT_EQ(stored(settings, kindInfo(other).colourKey), other == kind ? preset.storedText : "")
                    << kindInfo(kind).previewName << " " << preset.button;
        }
    }
    // The delivery note's print layout reads the key in another spelling: the same value.
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    slip::WindowVariables vars;
    ColourChoice::handOver(vars, DocumentKind::DeliveryNote);
    prompter.expectNotice("変更を有効にするには、印刷プレビューを一度閉じて下さい。",
                          MessageIcon::Information, "色変更");
    // Preset index 4 must read back as QColor(0, 192, 0) through the lower-case delivery-note key.
    ColourChoice(vars, settings, prompter).choose(presetColours()[4]);
    EXPECT_EQ(storedColour(settings, "nouhin_color"), QColor(0, 192, 0));
}

TEST(ColourChoice, AColourThatCannotBeStoredIsReported) {
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    slip::WindowVariables vars;
    ColourChoice::handOver(vars, DocumentKind::Invoice);
    // From here on every write fails with this reason, which the error notice must repeat after
    // the settings file path.
    settings.failWrites("No space left on device");
    prompter.expectNotice(
        "色の設定を記録できませんでした。\n設定ファイル: /home/user/.config/perido/perido.ini\n"
        "理由: No space left on device",
        MessageIcon::Error, "色変更");
    ColourChoice(vars, settings, prompter).choose(presetColours()[1]);
    // After the failed write, the invoice key reads back as black.
    EXPECT_EQ(storedColour(settings, "Seikyu_Color"), QColor(Qt::black));
}

TEST(ColourChoice, AColourCodeIsRefusedAndNothingIsStored) {
    testsupport::MemorySettingsStore settings;
    testsupport::ScriptedPrompter prompter;
    slip::WindowVariables vars;
    ColourChoice::handOver(vars, DocumentKind::Invoice);
    prompter.expectNotice("このバージョンではこの機能は利用できません。", MessageIcon::Error, "無効な指令");
    // Only the error notice is raised; the invoice key stays empty.
    ColourChoice(vars, settings, prompter).refuseColourCode();
    EXPECT_EQ(stored(settings, "Seikyu_Color"), "");
}
