/*
 * Opens an address or a file the way the desktop would. An address goes straight to the opener. A
 * file name is first resolved against the working folder and checked for its folder, its presence
 * and its readability. Then the mime query program is asked which application handles the file's
 * type, or one of that type's aliases. The opener starts only when that application's desktop file
 * exists, or when the query could not be run at all. A started opener is either left detached or
 * watched, and the ended callback then gets a failure built from its exit status and the tail of
 * its error output.
 */
#include "platform/DesktopShell.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

namespace platform {

namespace {

// Cap on the bytes of the watched opener's error output that are held; older bytes are dropped
// from the front.
constexpr qsizetype kSaidKept = 2000;
constexpr int kStartWaitMs = 5000;

// "https:", "mailto:" and such; a path has no scheme.
bool isAddress(const QString& target) {
    // The scheme needs at least two characters before the colon, so a drive-style "C:\x" is not
    // taken for an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

bool desktopFileExists(const QString& id) {
    if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id).isEmpty())
        return true;
    // "vendor-name.desktop" may live as vendor/name.desktop.
    QString nested = id;
    // Every hyphen becomes a slash, so "org-example-app.desktop" is also looked for as
    // "org/example/app.desktop".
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
        return start(target, QString(), {});
    return openFile(target, workingFolder, {});
}

int DesktopShell::openWatched(const QString& target, const QString& workingFolder, Ended ended) {
    if (isAddress(target))
        return start(target, QString(), ended);
    return openFile(target, workingFolder, ended);
}

int DesktopShell::openFile(const QString& name, const QString& workingFolder, const Ended& ended) {
    // A relative name without a working folder resolves against the process's current folder.
    const QString path = workingFolder.isEmpty() ? QFileInfo(name).absoluteFilePath()
                                                 : QDir(workingFolder).absoluteFilePath(name);
    const QFileInfo file(path);
    // The checks run from the folder down, so a missing folder reports kPathNotFound rather than
    // kFileNotFound.
    if (!QFileInfo(file.absolutePath()).isDir())
        return shellresult::kPathNotFound;
    if (!file.isFile())
        return shellresult::kFileNotFound;
    if (!file.isReadable())
        return shellresult::kAccessDenied;

    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // The canonical type comes first, then its aliases; the first alias with an answer decides.
    QStringList names{type.name()};
    names << type.aliases();
    bool asked = false;
    for (const QString& mime : names) {
        const QString handler = handlerFor(mime);
        // A null handler means the query failed, and an empty one means the desktop named no
        // application. Only the second counts as asked.
        if (handler.isNull())
            continue; // the desktop could not be asked
        asked = true;
        if (handler.isEmpty())
            continue;
        // An application that is named but has no desktop file on disk is reported as an
        // incomplete association.
        return desktopFileExists(handler) ? start(path, workingFolder, ended)
                                          : shellresult::kAssociationIncomplete;
    }
    // Without xdg-mime the opener decides alone.
    return asked ? shellresult::kNoAssociation : start(path, workingFolder, ended);
}

QString DesktopShell::handlerFor(const QString& mimeType) {
    if (!canRun(mimeQuery_))
        return QString();
    QProcess query;
    query.start(mimeQuery_, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // On a timeout or a crash the query is killed and reaped, and the null result marks the
    // desktop as not asked.
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    const QString handler = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    // An empty answer is turned into a non-null empty string so that it stays distinct from the
    // null "could not ask".
    return handler.isNull() ? QStringLiteral("") : handler;
}

int DesktopShell::start(const QString& target, const QString& workingFolder, const Ended& ended) {
    // A missing opener is reported as having no association.
    if (!canRun(opener_))
        return shellresult::kNoAssociation;
    if (!ended) {
        if (!QProcess::startDetached(opener_, {target}, workingFolder))
            return shellresult::kOutOfResources;
        return shellresult::kStarted;
    }
    // Not parented: the viewer outlives the window that asked, and is never killed with it.
    auto* process = new QProcess;
    process->setWorkingDirectory(workingFolder);
    process->setStandardOutputFile(QProcess::nullDevice());
    // The end of what it said on the way out, as the reason.
    auto said = std::make_shared<QByteArray>();
    // Both handlers share the buffer, and they run only while the process exists because it is
    // their context object.
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, said] {
        *said += process->readAllStandardError();
        if (said->size() > kSaidKept)
            *said = said->right(kSaidKept);
    });
    QObject::connect(
        process, &QProcess::finished, process, [process, said, ended](int code, QProcess::ExitStatus status) {
            // Deleted later, because the process is still emitting this signal.
            process->deleteLater();
            const QString words = QString::fromLocal8Bit(*said).trimmed();
            if (status == QProcess::CrashExit)
                ended(Failure{QStringLiteral("表示するプログラムが異常終了しました。%1").arg(words)});
            else if (code != 0)
                ended(Failure{QStringLiteral("表示するプログラムが終了コード %1 で終了しました。%2")
                                  .arg(QString::number(code), words)});
            else
                ended({});
        });
    process->start(opener_, {target});
    // Deleting the process also removes both connections, so ended runs only for an opener that
    // started.
    if (!process->waitForStarted(kStartWaitMs)) {
        delete process;
        return shellresult::kOutOfResources;
    }
    return shellresult::kStarted;
}

} // namespace platform
