#include "platform/IniSettingsStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace platform {

namespace {
QString settingsKey(const QString& section, const QString& key) {
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

// The program writes its addresses in lower case, but an administrator may write
// the file by hand ("[Setting]", "LedgerServer="): those spellings are the same
// address and are found too.
QStringList spellingsOf(const QSettings& settings, const QString& address) {
    QStringList found;
    const QStringList keys = settings.allKeys();
    for (const QString& key : keys)
        if (key.compare(address, Qt::CaseInsensitive) == 0)
            found << key;
    return found;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// QSettings says only that the file could not be written. The settings file is
// replaced through a new file beside it, so trying to make one there gives the
// system's own reason; errno from the write is the next best.
QString reasonForFailedWrite(const QString& folder, int errorAfterWrite) {
    QTemporaryFile probe(folder + QStringLiteral("/.perido-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    if (errorAfterWrite != 0)
        return systemReason(errorAfterWrite);
    return systemReason(EIO);
}
// The file's inode, 0 when there is none. QSettings writes a new file and renames
// it over the old one, so a completed write leaves another inode behind.
ino_t inodeOf(const QString& file) {
    struct stat status {};
    return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_ino : 0;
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
    const QString address = settingsKey(section, key);
    if (settings.contains(address))
        return settings.value(address).toString();
    const QStringList spellings = spellingsOf(settings, address);
    return spellings.isEmpty() ? QString() : settings.value(spellings.first()).toString();
}

QString IniSettingsStore::readAsWritten(const QString& application, const QString& section,
                                        const QString& key) const {
    QFile file(fileFor(application));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString current;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || current.compare(section, Qt::CaseInsensitive) != 0 ||
            line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        // Written by this store: one quoted text, its quotes and backslashes escaped.
        static const QRegularExpression quoted(QStringLiteral("^\"((?:[^\"\\\\]|\\\\[\"\\\\])*)\"$"));
        const QRegularExpressionMatch match = quoted.match(value);
        if (!match.hasMatch())
            return value;
        const QString inner = match.captured(1);
        QString text;
        for (qsizetype i = 0; i < inner.size(); ++i)
            text += inner[i] == QLatin1Char('\\') ? inner[++i] : inner[i];
        return text;
    }
    return QString();
}

SettingsWriteResult IniSettingsStore::write(const QString& application, const QString& section,
                                            const QString& key, const QString& value) {
    const QString file = fileFor(application);
    std::error_code made;
    const std::filesystem::path folder(QFile::encodeName(folder_).toStdString());
    std::filesystem::create_directories(folder, made);
    if (!made && !std::filesystem::is_directory(folder, made))
        made = std::make_error_code(std::errc::not_a_directory);
    if (made)
        return {false, file, QString::fromLocal8Bit(made.message())};

    const ino_t before = inodeOf(file);
    QSettings settings(file, QSettings::IniFormat);
    const QString address = settingsKey(section, key);
    const QVariant previous = settings.value(address);
    // Other spellings of the same address go, so that no later read finds an older value.
    QList<std::pair<QString, QVariant>> removed;
    for (const QString& other : spellingsOf(settings, address)) {
        if (other == address)
            continue;
        removed.append({other, settings.value(other)});
        settings.remove(other);
    }
    // An empty text is stored as such, not as a deleted key.
    settings.setValue(address, value);
    errno = 0;
    settings.sync();
    const int errorAfterWrite = errno;
    // A file that could not be parsed leaves FormatError standing, and the status
    // then says nothing of the write; the new file does.
    const bool written =
        settings.status() == QSettings::NoError ||
        (settings.status() == QSettings::FormatError && inodeOf(file) != 0 && inodeOf(file) != before);
    if (written)
        return {true, file, QString()};

    // QSettings keeps a change it could not write for the rest of the run and
    // shows it to every later read; take it back, so that what reads as stored is
    // what the file holds.
    if (previous.isValid())
        settings.setValue(address, previous);
    else
        settings.remove(address);
    for (const auto& [other, earlier] : removed)
        settings.setValue(other, earlier);
    return {false, file, reasonForFailedWrite(folder_, errorAfterWrite)};
}

} // namespace platform
