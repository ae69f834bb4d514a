/*
 * Picks the status-bar caption and its longer explanation from the stored tax rules; any value
 * other than TaxRules::Current gets the old rules' texts.
 */
#include "slip/TaxRulesNotice.h"

namespace slip {

QString TaxRulesNotice::caption() const {
    if (rules_ == TaxRules::Current)
        return QStringLiteral("現行の税制で作成");
    return QStringLiteral("旧税制（5%・印紙税3万円以上）で作成");
}

QString TaxRulesNotice::detail() const {
    if (rules_ == TaxRules::Current)
        return QStringLiteral("印紙税は5万円から、新しい伝票の税率は10%、請求書などに登録番号を印字します");
    return QStringLiteral("新しい伝票の税率は5%、印紙税は3万円から。"
                          "ツールメニューの「現行の税制で作成する（インボイス制度・印紙税）」"
                          "で現行の税制に切り替えられます");
}

} // namespace slip
