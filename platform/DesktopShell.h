#pragma once

#include "platform/Shell.h"

namespace platform {

// The shell "open" of a freedesktop desktop: xdg-mime finds the application
// associated with a file's type, xdg-open starts it. A file that is missing,
// unreadable or has no application is reported before anything is started.
class DesktopShell : public Shell {
public:
    // The two programs can be replaced, so tests can stand in for the desktop.
    explicit DesktopShell(QString opener = QStringLiteral("xdg-open"),
                          QString mimeQuery = QStringLiteral("xdg-mime"));
    int open(const QString& target, const QString& workingFolder = QString()) override;
    // The opener is watched until it ends: the desktop's opener runs the application
    // and ends with its status.
    int openWatched(const QString& target, const QString& workingFolder,
                    std::function<void(platform::Result<>)> ended) override;

private:
    using Ended = std::function<void(platform::Result<>)>;
    int openFile(const QString& path, const QString& workingFolder, const Ended& ended);
    int start(const QString& target, const QString& workingFolder, const Ended& ended);
    // The desktop file of the application for a type, or empty when the desktop names none.
    QString handlerFor(const QString& mimeType);

    QString opener_;
    QString mimeQuery_;
};

} // namespace platform
