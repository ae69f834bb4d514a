#pragma once

#include <QString>
#include <QTimer>
#include <functional>

namespace slip {
class Slip;
struct WindowVariables;
} // namespace slip

namespace platform {
class Prompter;
}

namespace files {

class RecoveryFile;

// Keeps a recovery copy of the slip while it has unsaved changes, so that nothing
// typed is lost when the program is killed or the power fails: the copy is written
// once the slip has been left alone for a pause (never on every key), and removed as
// soon as the slip is unchanged again (saved, cleared, replaced by an opened file)
// and at the normal end of the program. A failed write is logged once, until a write
// succeeds again, and told in a message as well, so nobody trusts a copy that is not there.
class SlipRecovery {
public:
    static constexpr int kPauseMs = 2000;

    SlipRecovery(slip::Slip& slip, const slip::WindowVariables& vars, RecoveryFile& file,
                 int pauseMs = kPauseMs);
    ~SlipRecovery();
    SlipRecovery(const SlipRecovery&) = delete;
    SlipRecovery& operator=(const SlipRecovery&) = delete;

    // Follows the slip from now on: after the question about an earlier copy.
    void watch();
    // The normal end of the program.
    void discard();

    bool writePending() const { return pause_.isActive(); }
    // What the end of the pause does: writes the copy when the slip has unsaved changes.
    void writeNow();
    // Copies written so far.
    int writes() const { return writes_; }

    // Where failures go; standard error unless a test says otherwise.
    void setLog(std::function<void(const QString&)> log) { log_ = std::move(log); }
    // Where a copy that cannot be written is told to the user as well.
    void tellFailuresTo(platform::Prompter& prompter) { prompter_ = &prompter; }

private:
    void slipChanged();
    void removeCopy();
    void report(const QString& line);

    slip::Slip& slip_;
    const slip::WindowVariables& vars_;
    RecoveryFile& file_;
    QTimer pause_;
    int writes_ = 0;
    bool failureLogged_ = false;
    bool failureTold_ = false; // the user knows since the last good write
    std::function<void(const QString&)> log_;
    platform::Prompter* prompter_ = nullptr;
};

} // namespace files
