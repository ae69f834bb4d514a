#pragma once

#include "platform/SettingsStore.h"

#include <QString>

namespace slip {

class Slip;

// The issuer block the itemised documents carry: company or department, two
// address lines, person in charge. The items are only suggestions: any text goes.
struct IssuerInfo {
    QString company;
    QString address1;
    QString address2;
    QString person;

    bool isEmpty() const {
        return company.isEmpty() && address1.isEmpty() && address2.isEmpty() && person.isEmpty();
    }
    bool operator==(const IssuerInfo&) const = default;
};

// The block registered in the settings store; a key never written reads empty.
IssuerInfo readStoredIssuer(const platform::SettingsStore& settings);
// Stops at the first item that cannot be stored and says why.
platform::SettingsWriteResult storeIssuer(platform::SettingsStore& settings, const IssuerInfo& issuer);

// The slip's own block. Writing it does not mark the slip as changed by itself.
IssuerInfo slipIssuer(const Slip& slip);
void setSlipIssuer(Slip& slip, const IssuerInfo& issuer);

// The block in effect: the slip's when any of its four texts is filled, else the stored one.
IssuerInfo issuerInEffect(const Slip& slip, const platform::SettingsStore& settings);

} // namespace slip
