#pragma once

// The cups-pdf queue that scripts/cups-pdf-queue.sh makes the default printer: where
// its PDFs land and when one is complete. For the print tests and the benchmarks.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace testsupport {

inline bool isCupsPdfQueue(const QPrinterInfo& queue) {
    return !queue.isNull() && queue.makeAndModel().contains(QStringLiteral("CUPS-PDF"), Qt::CaseInsensitive);
}

// A job title no other run shares, to find the job's PDF by: prefix-pid-milliseconds.
inline QString uniqueJobTag(const QString& prefix) {
    return QStringLiteral("%1-%2-%3").arg(prefix).arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch());
}

// A tag short enough to stand whole in a cups-pdf file name after a document's
// heading: the queue cuts titles at 64 characters and writes each byte of a Japanese
// heading as three octal digits and a "_". For jobs the program titles itself.
inline QString shortJobTag() {
    return QStringLiteral("t%1-%2").arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
}

// The start of the file name cups-pdf gives a job of that title: bytes outside ASCII
// as octal digits, blanks and those escapes' backslashes as "_", cut at 64 characters.
inline QString cupsPdfNameOf(const QString& title) {
    QString name;
    for (const char byte : title.toUtf8()) {
        const auto u = static_cast<unsigned char>(byte);
        if (u >= 0x80)
            name += QStringLiteral("_%1").arg(u, 3, 8, QLatin1Char('0'));
        else
            name += u == ' ' ? QLatin1Char('_') : QLatin1Char(byte);
    }
    while (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    return name.left(64);
}

// Where cups-pdf writes the jobs of the user running the tests: the Out setting of
// the queue's own configuration or the shared one, with ${HOME} and ${USER} of that user.
inline QString cupsPdfFolder(const QString& queue) {
    QString out = QStringLiteral("/var/spool/cups-pdf/${USER}");
    for (const QString& path :
         {"/etc/cups/cups-pdf-" + queue + ".conf", QStringLiteral("/etc/cups/cups-pdf.conf")}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpression outLine(QStringLiteral("^\\s*Out\\s+(\\S.*)$"));
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            const QRegularExpressionMatch match = outLine.match(line);
            if (match.hasMatch())
                out = match.captured(1).trimmed();
        }
        break;
    }
    const passwd* user = getpwuid(getuid());
    if (!user)
        return QString();
    return out.replace("${HOME}", QString::fromLocal8Bit(user->pw_dir))
        .replace("${USER}", QString::fromLocal8Bit(user->pw_name));
}

// The PDF of the job whose title holds tag, once cups-pdf has finished writing it;
// empty after a minute. Events are handled while waiting. A benchmark that times the
// wait polls more often.
inline QString waitForCupsPdfJob(const QString& folder, const QString& tag, int pollMs = 250) {
    auto readable = [](const QString& pdf) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        return info.waitForFinished(10000) && info.exitCode() == 0;
    };
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    while (clock.elapsed() < 60000) {
        const QFileInfoList files = QDir(folder).entryInfoList({"*" + tag + "*.pdf"}, QDir::Files);
        if (!files.isEmpty()) {
            const qint64 size = files.first().size();
            if (size > 0 && size == lastSize && readable(files.first().absoluteFilePath()))
                return files.first().absoluteFilePath();
            lastSize = size;
        }
        QCoreApplication::processEvents();
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
    return QString();
}

} // namespace testsupport
