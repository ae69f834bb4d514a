#pragma once

#include <QString>

namespace app {

inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 20;
inline constexpr int kVersionRevision = 0;

// Major, "." minor as two digits, "." revision as four digits: "4.20.0000".
inline QString versionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(kVersionMajor)
        .arg(kVersionMinor, 2, 10, QLatin1Char('0'))
        .arg(kVersionRevision, 4, 10, QLatin1Char('0'));
}

inline const QString kUntitledName = QStringLiteral("無題.prf");

// The main window's title for a slip file name or path.
inline QString windowTitleFor(const QString& name) {
    return name + QStringLiteral("　-　ペリド　V ") + versionText();
}

} // namespace app
