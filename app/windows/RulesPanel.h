#pragma once

#include <QLabel>

namespace slip {
enum class TaxRules;
}

namespace app {

// The status bar's panel that names the tax rules in effect; the sentence behind it
// shows as its tool tip.
class RulesPanel : public QLabel {
    Q_OBJECT
public:
    explicit RulesPanel(QWidget* parent = nullptr);

    void showRules(slip::TaxRules rules);
};

} // namespace app
