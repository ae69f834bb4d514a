#include "app/windows/LineTaxBox.h"

#include "slip/Slip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionButton>

#include <algorithm>

namespace app {

using slip::LineTax;

namespace {

Qt::CheckState stateOf(LineTax tax) {
    switch (tax) {
    case LineTax::Reduced:
        return Qt::PartiallyChecked;
    case LineTax::NonTaxable:
        return Qt::Checked;
    case LineTax::Standard:
        break;
    }
    return Qt::Unchecked;
}

// Qt's own reading of a partly set box is "checked and mixed": a reduced line would be
// heard as 対象外. Here 対象外 alone is checked and the reduced state alone is mixed.
class LineTaxAccessible : public QAccessibleWidget {
public:
    explicit LineTaxAccessible(LineTaxBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        const LineTax tax = box()->tax();
        s.checked = tax == LineTax::NonTaxable;
        s.checkStateMixed = tax == LineTax::Reduced;
        return s;
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << toggleAction(); }
    void doAction(const QString& name) override {
        if (name == toggleAction())
            box()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    LineTaxBox* box() const { return static_cast<LineTaxBox*>(widget()); }
};

QAccessibleInterface* lineTaxFactory(const QString&, QObject* object) {
    if (auto* box = qobject_cast<LineTaxBox*>(object))
        return new LineTaxAccessible(box);
    return nullptr;
}

} // namespace

LineTaxBox::LineTaxBox(QWidget* parent) : QCheckBox(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(lineTaxFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setTristate(false);
    connect(this, &QCheckBox::stateChanged, this, [this] {
        updateToolTip();
        updateSpokenName();
        tellStates();
    });
}

// One event per state that changed (the bridge passes on one state per event).
void LineTaxBox::tellStates() {
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent checkedChanged(this, checked);
    QAccessible::updateAccessibility(&checkedChanged);
    QAccessible::State mixed;
    mixed.checkStateMixed = true;
    QAccessibleStateChangeEvent mixedChanged(this, mixed);
    QAccessible::updateAccessibility(&mixedChanged);
}

QString LineTaxBox::changeSentence(int line) const {
    switch (tax()) {
    case LineTax::Reduced:
        return QStringLiteral("%1行目は軽減税率（8%）です").arg(line);
    case LineTax::NonTaxable:
        return QStringLiteral("%1行目は消費税の対象外です").arg(line);
    case LineTax::Standard:
        break;
    }
    return threeStates_ ? QStringLiteral("%1行目は標準税率です").arg(line)
                        : QStringLiteral("%1行目は課税の対象です").arg(line);
}

void LineTaxBox::setThreeStates(bool on) {
    threeStates_ = on;
    updateToolTip();
    updateSpokenName();
}

void LineTaxBox::setSpokenCaption(const QString& caption) {
    spokenCaption_ = caption;
    updateSpokenName();
}

void LineTaxBox::showTax(LineTax tax) {
    if (this->tax() == tax)
        return;
    {
        const QSignalBlocker blocker(this);
        setCheckState(stateOf(tax));
    }
    updateToolTip();
    updateSpokenName();
    tellStates();
}

LineTax LineTaxBox::tax() const {
    switch (checkState()) {
    case Qt::PartiallyChecked:
        return LineTax::Reduced;
    case Qt::Checked:
        return LineTax::NonTaxable;
    case Qt::Unchecked:
        break;
    }
    return LineTax::Standard;
}

// Standard → reduced → non-taxable → standard; with two states the box only ticks and
// unticks (a reduced line is ticked non-taxable, as a box shown partly set would be).
void LineTaxBox::nextCheckState() {
    if (!threeStates_) {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    switch (tax()) {
    case LineTax::Standard:
        setCheckState(Qt::PartiallyChecked);
        break;
    case LineTax::Reduced:
        setCheckState(Qt::Checked);
        break;
    case LineTax::NonTaxable:
        setCheckState(Qt::Unchecked);
        break;
    }
}

// The style's own drawing of a partly set box differs from one style to the next and
// is easily taken for a tick: the reduced state is an empty box holding the ※.
void LineTaxBox::paintEvent(QPaintEvent* event) {
    if (checkState() != Qt::PartiallyChecked) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_NoChange | QStyle::State_On);
    option.state |= QStyle::State_Off;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QFont font = painter.font();
    font.setPixelSize(std::max(8, indicator.height() - 2));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(option.palette.color(QPalette::Text));
    painter.drawText(indicator, Qt::AlignCenter, QStringLiteral("※"));
}

// Under the program's own rules the box has no tip unless it shows a reduced line: the two-state box needs
// none.
void LineTaxBox::updateToolTip() {
    const LineTax state = tax();
    setToolTip(threeStates_ || state == LineTax::Reduced ? slip::lineTaxName(state) : QString());
}

// Three states, or a reduced line's ※ among two, are more than a tick can say.
void LineTaxBox::updateSpokenName() {
    const bool sayState = threeStates_ || tax() == LineTax::Reduced;
    setAccessibleName(sayState ? QStringLiteral("%1 %2").arg(spokenCaption_, slip::lineTaxName(tax()))
                               : spokenCaption_);
}

} // namespace app
