#pragma once

#include "platform/SettingsStore.h"

#include <QHash>

namespace testsupport {

// A settings store in memory, with the same case rules as the real one.
class MemorySettingsStore : public platform::SettingsStore {
public:
    QString read(const QString& application, const QString& section, const QString& key) const override {
        return values_.value(address(application, section, key));
    }
    void write(const QString& application, const QString& section, const QString& key,
               const QString& value) override {
        values_.insert(address(application, section, key), value);
    }

private:
    static QString address(const QString& application, const QString& section, const QString& key) {
        return (application + QLatin1Char('\n') + section + QLatin1Char('\n') + key).toLower();
    }
    QHash<QString, QString> values_;
};

} // namespace testsupport
