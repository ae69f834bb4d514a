/*
 * Shows the tax rules as a sunken label, taking its caption and its tool-tip detail from a
 * TaxRulesNotice built for those rules.
 */
#include "app/windows/RulesPanel.h"

#include "slip/TaxRulesNotice.h"

namespace app {

RulesPanel::RulesPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("現行税制表示"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void RulesPanel::showRules(slip::TaxRules rules) {
    const slip::TaxRulesNotice notice(rules);
    setText(notice.caption());
    setToolTip(notice.detail());
}

} // namespace app
