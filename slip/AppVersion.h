#pragma once

#include <QString>

namespace slip {

// The project's version, handed in by the build.
inline constexpr int kVersionMajor = PERIDO_VERSION_MAJOR;
inline constexpr int kVersionMinor = PERIDO_VERSION_MINOR;
inline constexpr int kVersionRevision = PERIDO_VERSION_REVISION;

// Major, "." minor as at least two digits, "." revision as at least four digits: "4.20.0000".
inline QString versionText(int major, int minor, int revision) {
    return QStringLiteral("%1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 4, 10, QLatin1Char('0'));
}

inline QString versionText() {
    return versionText(kVersionMajor, kVersionMinor, kVersionRevision);
}

inline const QString kUntitledName = QStringLiteral("無題.prf");

// The main window's title for a slip file name or path.
inline QString windowTitleFor(const QString& name) {
    return name + QStringLiteral("　-　ペリド　V ") + versionText();
}

} // namespace slip
