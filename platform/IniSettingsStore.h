#pragma once

#include "platform/SettingsStore.h"

namespace platform {

// One INI file per application in a folder (the per-user config folder in the
// program). A missing, unreadable or malformed file reads as empty; a write that
// does not reach the file (the folder cannot be made, no permission, a full disk)
// is reported with the system's reason.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString folder);
    static QString defaultFolder();

    QString read(const QString& application, const QString& section, const QString& key) const override;
    // The text after "=" on the key's line; a value this store wrote in quotes comes back
    // as it was given.
    QString readAsWritten(const QString& application, const QString& section,
                          const QString& key) const override;
    SettingsWriteResult write(const QString& application, const QString& section, const QString& key,
                              const QString& value) override;

private:
    QString fileFor(const QString& application) const;
    QString folder_;
};

} // namespace platform
