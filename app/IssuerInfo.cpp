/*
 * Moves the four issuer fields between the settings store and the slip, in the same order both
 * ways. In the store they sit under the keys regcorp, regaddress, regaddress2 and regname.
 * issuerInEffect prefers the slip's own block and falls back to the stored one.
 */
#include "app/IssuerInfo.h"

#include "app/Slip.h"
#include "platform/SettingsStore.h"

namespace app {

namespace {


} // namespace

IssuerInfo readStoredIssuer(const platform::SettingsStore& settings) {
    return {settings.read(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regcorp")),
            settings.read(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regaddress")),
            settings.read(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regaddress2")),
            settings.read(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regname"))};
}

void storeIssuer(platform::SettingsStore& settings, const IssuerInfo& issuer) {
    // The keys match readStoredIssuer's, so a stored block reads back into the same fields.
    settings.write(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regcorp"), issuer.company);
    settings.write(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regaddress"), issuer.address1);
    settings.write(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regaddress2"), issuer.address2);
    settings.write(platform::kSettingsApplication, platform::kSettingsSection, QStringLiteral("regname"), issuer.person);
}

IssuerInfo slipIssuer(const Slip& slip) {
    return {slip.text(SlipField::発行会社), slip.text(SlipField::住所1), slip.text(SlipField::住所2),
            slip.text(SlipField::担当)};
}

void setSlipIssuer(Slip& slip, const IssuerInfo& issuer) {
    slip.setText(SlipField::発行会社, issuer.company);
    slip.setText(SlipField::住所1, issuer.address1);
    slip.setText(SlipField::住所2, issuer.address2);
    slip.setText(SlipField::担当, issuer.person);
}

IssuerInfo issuerInEffect(const Slip& slip, const platform::SettingsStore& settings) {
    const IssuerInfo own = slipIssuer(slip);
    // When IssuerInfo's isEmpty is false, the slip's own block is returned whole; no field is
    // mixed in from the store.
    return own.isEmpty() ? readStoredIssuer(settings) : own;
}

} // namespace app
