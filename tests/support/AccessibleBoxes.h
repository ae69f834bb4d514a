#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// What a screen reader calls the control: its own name, or what Qt derives it from.
inline QString spokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Every focusable text box, check box and option button of the window has a name of
// its own, and no two share one. Returns how many boxes there are.
inline int expectNamedBoxes(QWidget* window) {
    QSet<QString> names;
    int count = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                         qobject_cast<QRadioButton*>(widget);
        if (!box || widget->focusPolicy() == Qt::NoFocus)
            continue;
        ++count;
        const QString name = spokenName(widget);
        EXPECT_FALSE(name.trimmed().isEmpty()) << window->objectName().toStdString() << ": "
                                               << widget->objectName().toStdString() << " has no name";
        EXPECT_FALSE(names.contains(name))
            << window->objectName().toStdString() << ": two boxes named " << name.toStdString();
        names.insert(name);
    }
    return count;
}

} // namespace testsupport
