/*
 * Carries out the issuer dialog's actions on the slip, settings store and prompter it is given.
 * opening and recall read a block, and apply writes one into the slip. Both store overloads end in
 * storeBlock, which asks the user once, writes the block and then any number, and reports the
 * outcome.
 */
#include "app/IssuerEditor.h"

#include "platform/Prompter.h"
#include "slip/Slip.h"
#include "slip/TaxRules.h"

namespace app {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

IssuerEditor::IssuerEditor(slip::Slip& slip, platform::SettingsStore& settings, platform::Prompter& prompter)
    : slip_(slip), settings_(settings), prompter_(prompter) {}

slip::IssuerInfo IssuerEditor::opening() const {
    return slip::issuerInEffect(slip_, settings_);
}

slip::IssuerInfo IssuerEditor::recall() const {
    return slip::readStoredIssuer(settings_);
}

bool IssuerEditor::store(const slip::IssuerInfo& edited) {
    return storeBlock(edited, std::nullopt);
}

bool IssuerEditor::storeBlock(const slip::IssuerInfo& edited, const std::optional<QString>& number) {
    if (prompter_.ask(
            QStringLiteral(
                "今までレジストリに記録されていた値は新しく設定した値に変更されます。\r続行しますか？"),
            MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    platform::SettingsWriteResult stored = slip::storeIssuer(settings_, edited);
    // The number is written only after the block succeeded. The one-argument store passes no
    // number, while an empty string, as the other store may pass, is written like any number.
    if (stored.ok && number)
        stored = slip::storeRegistrationNumber(settings_, *number);
    // If the block was written but the number was not, the block stays stored and false is still
    // returned.
    if (!stored.ok) {
        prompter_.tell(QStringLiteral("発行者情報を記録できませんでした。\n設定ファイル: %1\n理由: %2")
                           .arg(stored.file, stored.reason),
                       MessageIcon::Error);
        return false;
    }
    prompter_.tell(QStringLiteral("正常に記録されました"), MessageIcon::Information);
    return true;
}

bool IssuerEditor::store(const slip::IssuerInfo& edited, const QString& typedNumber) {
    const std::optional<QString> number = slip::normalisedRegistrationNumber(typedNumber);
    if (!number) {
        prompter_.tell(
            QStringLiteral("登録番号は、T に続けて13桁の数字で入力してください（例: T1234567890122）。"
                           "全角の数字や小文字の "
                           "t、空白やハイフンを含めても構いません。登録番号がない場合は空欄にしてください。"),
            MessageIcon::Warning);
        return false;
    }
    // A number that cannot exist is most often a slip of the finger; it is the user's to keep.
    if (!number->isEmpty() && !slip::registrationCheckDigitMatches(*number) &&
        prompter_.ask(
            QStringLiteral("登録番号「%1」は、T の次の1桁（チェック用の数字）が残りの12桁と合わないため、"
                           "実在しない番号です。入力に誤りがないか確かめてください。\n\n"
                           "この番号のまま記録しますか？")
                .arg(*number),
            MessageIcon::Warning, MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    return storeBlock(edited, number);
}

QString IssuerEditor::registrationNumber() const {
    return slip::storedRegistrationNumber(settings_);
}

void IssuerEditor::apply(const slip::IssuerInfo& edited) {
    slip::setSlipIssuer(slip_, edited);
    slip_.setDatare(QStringLiteral("1"));
}

} // namespace app
