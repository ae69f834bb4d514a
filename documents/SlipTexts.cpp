#include "documents/SlipTexts.h"

#include "app/Slip.h"
#include "platform/SettingsStore.h"

namespace documents {

QString dateText(const app::Slip& slip) {
    using app::SlipField;
    return slip.text(SlipField::年) + QStringLiteral(" 年 ") + slip.text(SlipField::月) +
           QStringLiteral(" 月 ") + slip.text(SlipField::日) + QStringLiteral(" 日");
}

IssuerBlock issuerBlock(const app::Slip& slip, const platform::SettingsStore& settings) {
    using app::SlipField;
    IssuerBlock own{slip.text(SlipField::発行会社), slip.text(SlipField::住所1), slip.text(SlipField::住所2),
                    slip.text(SlipField::担当)};
    if (!own.company.isEmpty() || !own.address1.isEmpty() || !own.address2.isEmpty() || !own.person.isEmpty())
        return own;
    const QString application = QStringLiteral("perido");
    const QString section = QStringLiteral("Setting");
    return {settings.read(application, section, QStringLiteral("regcorp")),
            settings.read(application, section, QStringLiteral("regaddress")),
            settings.read(application, section, QStringLiteral("regaddress2")),
            settings.read(application, section, QStringLiteral("regname"))};
}

} // namespace documents
