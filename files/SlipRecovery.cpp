/*
 * Keeps a recovery copy in step with the slip's changed mark. Each change restarts a single-shot
 * timer whose timeout calls writeNow, which writes the slip file bytes through RecoveryFile. A
 * slip that is unchanged again has its copy removed. Write and remove failures share one log
 * latch, and only a good write clears it.
 */
#include "files/SlipRecovery.h"

#include "files/RecoveryFile.h"
#include "files/SlipFile.h"
#include "platform/Prompter.h"
#include "slip/Slip.h"
#include "slip/WindowVariables.h"

#include <QDir>
#include <cstdio>

namespace files {

namespace {

void logToStandardError(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

SlipRecovery::SlipRecovery(slip::Slip& slip, const slip::WindowVariables& vars, RecoveryFile& file,
                           int pauseMs)
    : slip_(slip), vars_(vars), file_(file), log_(logToStandardError) {
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    QObject::connect(&pause_, &QTimer::timeout, [this] { writeNow(); });
}

SlipRecovery::~SlipRecovery() {
    // The listener set by watch captures this; clearing it keeps the slip from calling into a
    // destroyed object.
    slip_.setChangeListener(nullptr);
}

void SlipRecovery::watch() {
    slip_.setChangeListener([this] { slipChanged(); });
}

// Every key restarts the pause, so a line typed without stopping costs one write.
void SlipRecovery::slipChanged() {
    if (slip_.isChanged()) {
        pause_.start();
        return;
    }
    // Once the slip is unchanged, a pending write would have nothing to do, and the copy on disk
    // is stale.
    pause_.stop();
    removeCopy();
}

void SlipRecovery::writeNow() {
    // Stopped first so that a direct call also cancels the pending timeout and the slip is not
    // written a second time.
    pause_.stop();
    if (!slip_.isChanged())
        return;
    // The path line names the file the slip belongs to, which a restore gives back.
    const QString reason = file_.write(slipFileBytes(vars_.currentFileName, slip_));
    if (!reason.isEmpty()) {
        report(
            QStringLiteral("perido: 復元用の伝票を書き込めませんでした (%1): %2").arg(file_.path(), reason));
        // The message goes out once until a write succeeds again, and only when tellFailuresTo has
        // named a prompter.
        if (!failureTold_ && prompter_) {
            failureTold_ = true;
            prompter_->tell(QStringLiteral("入力中の伝票の復元用の控えを書き込めませんでした。"
                                           "このまま異常終了すると、保存していない入力は復元できません。\n"
                                           "フォルダ: %1\n理由: %2")
                                .arg(QDir::toNativeSeparators(file_.folder()), reason),
                            platform::MessageIcon::Warning);
        }
        return;
    }
    ++writes_;
    failureLogged_ = false;
    failureTold_ = false;
}

void SlipRecovery::discard() {
    slip_.setChangeListener(nullptr);
    pause_.stop();
    removeCopy();
}

void SlipRecovery::removeCopy() {
    if (const QString reason = file_.remove(); !reason.isEmpty())
        report(
            QStringLiteral("perido: 復元用の伝票を削除できませんでした (%1): %2").arg(file_.path(), reason));
}

void SlipRecovery::report(const QString& line) {
    if (failureLogged_)
        return;
    failureLogged_ = true;
    if (log_)
        log_(line);
}

} // namespace files
