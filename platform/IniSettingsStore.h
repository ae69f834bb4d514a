#pragma once

#include "platform/SettingsStore.h"

namespace platform {

// One INI file per application in a folder (the per-user config folder in the
// program). A missing, unreadable or malformed file reads as empty.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString folder);
    static QString defaultFolder();

    QString read(const QString& application, const QString& section, const QString& key) const override;
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override;

private:
    QString fileFor(const QString& application) const;
    QString folder_;
};

} // namespace platform
