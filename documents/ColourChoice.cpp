/*
 * Carries out the colour window's actions on the shared window variables, the settings store and
 * the prompter. handOver puts the kind's colour key into Color_Mode before the window opens;
 * choose stores a preset under that key and tells the user; refuseColourCode only tells the user.
 */
#include "documents/ColourChoice.h"

#include "platform/Prompter.h"
#include "slip/WindowVariables.h"

namespace documents {

ColourChoice::ColourChoice(slip::WindowVariables& vars, platform::SettingsStore& settings,
                           platform::Prompter& prompter)
    : vars_(vars), settings_(settings), prompter_(prompter) {}

void ColourChoice::handOver(slip::WindowVariables& vars, DocumentKind kind) {
    // A kind whose colour key is empty hands over an empty key, which choose then does not store.
    vars.Color_Mode = kindInfo(kind).colourKey;
}

void ColourChoice::choose(const PresetColour& preset) {
    // Without a key handed over there is no document to colour; storing under an
    // empty key would write a value nothing reads.
    if (!vars_.Color_Mode.isEmpty()) {
        const platform::SettingsWriteResult stored =
            storeColour(settings_, vars_.Color_Mode, preset.storedText);
        if (!stored.ok) {
            prompter_.tell(QStringLiteral("色の設定を記録できませんでした。\n設定ファイル: %1\n理由: %2")
                               .arg(stored.file, stored.reason),
                           platform::MessageIcon::Error, QStringLiteral("色変更"));
            // On a failed write the user is not told to reopen the preview.
            return;
        }
    }
    // Also shown when the key was empty and nothing was stored.
    prompter_.tell(QStringLiteral("変更を有効にするには、印刷プレビューを一度閉じて下さい。"),
                   platform::MessageIcon::Information, QStringLiteral("色変更"));
}

void ColourChoice::refuseColourCode() {
    prompter_.tell(QStringLiteral("このバージョンではこの機能は利用できません。"),
                   platform::MessageIcon::Error, QStringLiteral("無効な指令"));
}

} // namespace documents
