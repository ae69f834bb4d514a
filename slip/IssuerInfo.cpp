/*
 * Moves the issuer block between the settings store and a slip's four fields, and picks which one
 * applies. Storage walks kStoredItems in order, each member under its own key.
 */
#include "slip/IssuerInfo.h"

#include "platform/SettingsStore.h"
#include "slip/Slip.h"

namespace slip {

namespace {

// The settings key of each item of the block.
constexpr struct {
    QString IssuerInfo::*item;
    const char* key;
} kStoredItems[] = {
    {&IssuerInfo::company, "regcorp"},
    {&IssuerInfo::address1, "regaddress"},
    {&IssuerInfo::address2, "regaddress2"},
    {&IssuerInfo::person, "regname"},
};

} // namespace

IssuerInfo readStoredIssuer(const platform::SettingsStore& settings) {
    IssuerInfo issuer;
    for (const auto& [item, key] : kStoredItems)
        issuer.*item = settings.read(platform::kSettingsApplication, platform::kSettingsSection,
                                     QString::fromLatin1(key));
    return issuer;
}

platform::SettingsWriteResult storeIssuer(platform::SettingsStore& settings, const IssuerInfo& issuer) {
    platform::SettingsWriteResult written;
    for (const auto& [item, key] : kStoredItems) {
        written = settings.write(platform::kSettingsApplication, platform::kSettingsSection,
                                 QString::fromLatin1(key), issuer.*item);
        // A failed write stops the loop and is returned; later items keep their stored values.
        // With all written, the last result is returned.
        if (!written.ok)
            break;
    }
    return written;
}

IssuerInfo slipIssuer(const Slip& slip) {
    // The brace order follows the members: company, address1, address2, person.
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
    // The slip's block is taken whole: with only its person filled, the other three come back
    // empty, not from the store.
    return own.isEmpty() ? readStoredIssuer(settings) : own;
}

} // namespace slip
