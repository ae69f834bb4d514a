#pragma once

// The cups-pdf queue that scripts set up as the default printer: where its PDFs land
// and when one is complete. Shared by the comparison test and the benchmark.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace cupspdf {

// The Out folder of the queue's own configuration or the shared one, for this user.
inline QString outputFolder(const QString& queue) {
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    for (const QString& path : {QStringLiteral("/etc/cups/cups-pdf-") + queue + QStringLiteral(".conf"),
                                QStringLiteral("/etc/cups/cups-pdf.conf")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        static const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*)$"));
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = outLine.match(line);
            if (match.hasMatch())
                out = match.captured(1).trimmed();
        }
        break;
    }
    const passwd* user = getpwuid(getuid());
    if (!user)
        return QString();
    return out.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(user->pw_dir))
        .replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(user->pw_name));
}

inline bool readable(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    return info.waitForFinished(10000) && info.exitCode() == 0;
}

// The PDF of the job whose title holds tag, once cups-pdf has finished writing it;
// empty after the timeout. Polled often: the benchmark times the wait.
inline QString waitForJob(const QString& folder, const QString& tag, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    while (clock.elapsed() < timeoutMs) {
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*") + tag + QStringLiteral("*.pdf")}, QDir::Files);
        if (!files.isEmpty()) {
            const qint64 size = files.first().size();
            if (size > 0 && size == lastSize && readable(files.first().absoluteFilePath()))
                return files.first().absoluteFilePath();
            lastSize = size;
        }
        QThread::msleep(5);
    }
    return QString();
}

} // namespace cupspdf
