#pragma once

#include <QString>

namespace platform {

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
