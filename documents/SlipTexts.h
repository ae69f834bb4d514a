#pragma once

#include <QString>

namespace app {
class Slip;
}
namespace platform {
class SettingsStore;
}

namespace documents {

// "2006 年 5 月 4 日" from the year, month and day as typed.
QString dateText(const app::Slip& slip);

// The issuer block a document carries.
struct IssuerBlock {
    QString company;
    QString address1;
    QString address2;
    QString person;
};

// The slip's own issuer block when any of its four fields holds text; otherwise
// the registered one from the settings store.
IssuerBlock issuerBlock(const app::Slip& slip, const platform::SettingsStore& settings);

} // namespace documents
