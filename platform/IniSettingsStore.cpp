#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

namespace {
QString settingsKey(const QString& section, const QString& key) {
    return section.toLower() + QLatin1Char('/') + key.toLower();
}
} // namespace

IniSettingsStore::IniSettingsStore(QString folder) : folder_(std::move(folder)) {}

QString IniSettingsStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/perido");
}

QString IniSettingsStore::fileFor(const QString& application) const {
    return folder_ + QLatin1Char('/') + application.toLower() + QStringLiteral(".ini");
}

QString IniSettingsStore::read(const QString& application, const QString& section, const QString& key) const {
    const QSettings settings(fileFor(application), QSettings::IniFormat);
    return settings.value(settingsKey(section, key)).toString();
}

void IniSettingsStore::write(const QString& application, const QString& section, const QString& key,
                             const QString& value) {
    QDir().mkpath(folder_);
    QSettings settings(fileFor(application), QSettings::IniFormat);
    // An empty text is stored as such, not as a deleted key.
    settings.setValue(settingsKey(section, key), value);
    settings.sync();
}

} // namespace platform
