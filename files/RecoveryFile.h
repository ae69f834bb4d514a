#pragma once

#include "files/SlipFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace files {

// The copy of an unsaved slip that waits for the next start, in the slip data file
// format, in a folder of the user's own: written whole or not at all, so a run cut
// off at any moment leaves the earlier copy or the new one, never a part. Copies the
// user did not restore are set aside beside it with their date in the name.
class RecoveryFile {
public:
    // The user's state folder for the program: $XDG_STATE_HOME/perido, or
    // ~/.local/state/perido when the variable is unset or not an absolute path.
    static QString defaultFolder();
    static constexpr int kKeptAside = 10;

    explicit RecoveryFile(QString folder = defaultFolder());

    const QString& folder() const { return folder_; }
    QString path() const;
    bool exists() const;

    // Writes the bytes to a temporary file beside the copy, flushes it to the disk,
    // and only then gives it the copy's name. Returns the reason of a failure, or an
    // empty text; a failed write leaves the earlier copy as it was.
    QString write(const QByteArray& bytes);
    // The copy is gone afterwards; the reason when it could not be removed.
    QString remove();
    // Temporary files of writes whose process ended before they took the copy's name.
    void removeLeftovers();

    struct Copy {
        bool readable = false; // a slip data file that opens
        SlipFileContent content;
        QString fileName; // the name of the file the slip belongs to
        QDateTime writtenAt;
    };
    Copy read() const;

    // Renames the copy to recovery-<date written>.prf and keeps only the ten newest of
    // those. Returns the new path, or an empty text with the reason in error.
    QString setAside(QString* error = nullptr);
    // The copies set aside, newest first.
    QStringList asidePaths() const;

    // The steps of a write, told as each is done (to cut a write where a test wants).
    enum class WriteStep { TempCreated, HalfWritten, Written, Synced, Renamed };
    void setStepListener(std::function<void(WriteStep)> listener) { stepListener_ = std::move(listener); }

private:
    QString makeFolder() const;
    void step(WriteStep done) const {
        if (stepListener_)
            stepListener_(done);
    }

    QString folder_;
    std::function<void(WriteStep)> stepListener_;
};

} // namespace files
