#pragma once

#include <QString>

namespace platform {

// Where the program keeps its own values. Sections compare without regard to case,
// so the "setting" some keys are written under is this one.
inline const QString kSettingsApplication = QStringLiteral("perido");
inline const QString kSettingsSection = QStringLiteral("Setting");

// What became of one write: stored for good, or not, with the settings file it
// went to and the system's reason, so that the caller can tell the user.
struct SettingsWriteResult {
    bool ok = true;
    QString file;
    QString reason;
};

// Per-user text values addressed by application, section and key, all three
// compared without regard to case.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A value never written reads as the empty text.
    virtual QString read(const QString& application, const QString& section, const QString& key) const = 0;
    // The value character for character as it was written, for values that are texts of
    // another program's syntax (a connection string: commas, quotes), which the store's
    // own reading could split into a list or read as nothing.
    virtual QString readAsWritten(const QString& application, const QString& section,
                                  const QString& key) const {
        return read(application, section, key);
    }
    // Reaches the disk before it returns; a value that could not be stored says so.
    [[nodiscard]] virtual SettingsWriteResult write(const QString& application, const QString& section,
                                                    const QString& key, const QString& value) = 0;
};

} // namespace platform
