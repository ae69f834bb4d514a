#pragma once

#include "platform/SettingsStore.h"

#include <QHash>

namespace testsupport {

// A settings store in memory, with the same case rules as the real one. It can be
// told to fail every write from then on, as a settings file that cannot be written.
class MemorySettingsStore : public platform::SettingsStore {
public:
    static inline const QString kFile = QStringLiteral("/home/user/.config/perido/perido.ini");

    QString read(const QString& application, const QString& section, const QString& key) const override {
        return values_.value(address(application, section, key));
    }
    platform::SettingsWriteResult write(const QString& application, const QString& section,
                                        const QString& key, const QString& value) override {
        if (!failure_.isEmpty())
            return {false, kFile, failure_};
        values_.insert(address(application, section, key), value);
        return {true, kFile, QString()};
    }

    // Later writes store nothing and give this reason; an empty reason lets them through again.
    void failWrites(const QString& reason) { failure_ = reason; }

private:
    static QString address(const QString& application, const QString& section, const QString& key) {
        return (application + QLatin1Char('\n') + section + QLatin1Char('\n') + key).toLower();
    }
    QHash<QString, QString> values_;
    QString failure_;
};

} // namespace testsupport
