#pragma once

#include <QString>

namespace platform {

// Where the program keeps its own values. Sections compare without regard to case,
// so the "setting" some keys are written under is this one.
inline const QString kSettingsApplication = QStringLiteral("perido");
inline const QString kSettingsSection = QStringLiteral("Setting");

// Per-user text values addressed by application, section and key, all three
// compared without regard to case.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A value never written reads as the empty text.
    virtual QString read(const QString& application, const QString& section, const QString& key) const = 0;
    virtual void write(const QString& application, const QString& section, const QString& key,
                       const QString& value) = 0;
};

} // namespace platform
