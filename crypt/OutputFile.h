#pragma once

#include <QFile>
#include <QString>

namespace cipher {

// How an output went into its place, or why it did not.
struct PlaceResult {
    enum class Status {
        Placed,
        Exists,   // something has the name and replacing was not agreed
        NotAFile, // the name is a device, a named pipe, a socket or a folder: never replaced
        Failed,
    };
    Status status = Status::Failed;
    QString error; // the system's reason with Failed
    bool ok() const { return status == Status::Placed; }
};

// What a tool says of an output it would not place, the same in every tool.
inline const QString kTargetExists =
    QStringLiteral("既にあります。置き換えるには --force を指定してください");
inline const QString kTargetNotAFile =
    QStringLiteral("ファイルではありません（デバイス、名前付きパイプ、ソケットは置き換えません）");

// The one way outputs of the cipher, perido-pdf and the ledger's export (encrypted and decrypted files, key
// files) are written: as an unnamed file in the destination's folder (O_TMPFILE), synced, and only then
// linked under the destination's name. Until then nothing of it can be seen, and a run that fails, is refused
// or is killed leaves nothing behind. Where the file system has no unnamed files, a hidden file of a name of
// its own stands in and is removed when the output is not placed.
class OutputFile {
public:
    // Decrypted files and key files are secrets: readable by their owner only.
    enum class Access { AsCreated, OwnerOnly };

    explicit OutputFile(const QString& target, Access access = Access::AsCreated);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False when no file could be made in the destination's folder; error says why.
    bool isOpen() const { return fd_ >= 0; }
    const QString& error() const { return error_; }
    // Open for reading and writing, so that what was written can be checked.
    QFile& device() { return device_; }
    // Empties what was written, to write again from the start.
    bool discard();

    // What stands under the target's name: nothing, something replace may replace
    // (a regular file, or a symbolic link, which is replaced as a link), or
    // something that is never replaced.
    static PlaceResult checkTarget(const QString& target, bool replace);
    // Syncs the written file and gives it the target's name. An existing target is
    // replaced only when replace says so, and only when checkTarget allows it;
    // otherwise it stays as it was, even one that appeared during the run.
    PlaceResult place(bool replace);

    // For a signal handler (async-signal-safe): removes the stand-in file of an
    // output that is being written, where unnamed files are not to be had.
    static void removeStandInOnSignal();

private:
    bool linkAs(const QByteArray& name, int& savedErrno) const;
    PlaceResult failed(int savedErrno);
    void forgetStandIn();

    QByteArray target_;
    QByteArray folder_;
    QByteArray standIn_; // the named file where there is no unnamed one
    int fd_ = -1;
    bool placed_ = false;
    QFile device_;
    QString error_;
};

} // namespace cipher
