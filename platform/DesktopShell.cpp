#include "platform/DesktopShell.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

// "https:", "mailto:" and such; a path has no scheme.
bool isAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

bool desktopFileExists(const QString& id) {
    if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id).isEmpty())
        return true;
    // "vendor-name.desktop" may live as vendor/name.desktop.
    QString nested = id;
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                   nested.replace(QLatin1Char('-'), QLatin1Char('/')))
                .isEmpty();
}

// A program on the PATH or at the given path.
bool canRun(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty() || QFileInfo(program).isExecutable();
}

} // namespace

DesktopShell::DesktopShell(QString opener, QString mimeQuery)
    : opener_(std::move(opener)), mimeQuery_(std::move(mimeQuery)) {}

int DesktopShell::open(const QString& target, const QString& workingFolder) {
    if (isAddress(target))
        return start(target, QString());
    return openFile(target, workingFolder);
}

int DesktopShell::openFile(const QString& name, const QString& workingFolder) {
    const QString path = workingFolder.isEmpty() ? QFileInfo(name).absoluteFilePath()
                                                 : QDir(workingFolder).absoluteFilePath(name);
    const QFileInfo file(path);
    if (!QFileInfo(file.absolutePath()).isDir())
        return shellresult::kPathNotFound;
    if (!file.isFile())
        return shellresult::kFileNotFound;
    if (!file.isReadable())
        return shellresult::kAccessDenied;

    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QStringList names{type.name()};
    names << type.aliases();
    bool asked = false;
    for (const QString& mime : names) {
        const QString handler = handlerFor(mime);
        if (handler.isNull())
            continue; // the desktop could not be asked
        asked = true;
        if (handler.isEmpty())
            continue;
        return desktopFileExists(handler) ? start(path, workingFolder) : shellresult::kAssociationIncomplete;
    }
    // Without xdg-mime the opener decides alone.
    return asked ? shellresult::kNoAssociation : start(path, workingFolder);
}

QString DesktopShell::handlerFor(const QString& mimeType) {
    if (!canRun(mimeQuery_))
        return QString();
    QProcess query;
    query.start(mimeQuery_, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    const QString handler = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    return handler.isNull() ? QStringLiteral("") : handler;
}

int DesktopShell::start(const QString& target, const QString& workingFolder) {
    if (!canRun(opener_))
        return shellresult::kNoAssociation;
    if (!QProcess::startDetached(opener_, {target}, workingFolder))
        return shellresult::kOutOfResources;
    return shellresult::kStarted;
}

} // namespace platform
