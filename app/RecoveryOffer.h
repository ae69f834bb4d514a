#pragma once

#include <QDateTime>
#include <QString>

namespace slip {
class SlipSession;
}
namespace files {
class RecoveryFile;
}

namespace app {

// At start, before a file named on the command line opens: when an earlier run left
// a copy of a slip it did not save, asks whether to bring it back. Yes puts it on the
// slip, marked changed and named after the file it belonged to; No, or a copy that
// cannot be read, sets it aside so that nothing is lost either way.
void offerRecovery(slip::SlipSession& session, files::RecoveryFile& file);

QString recoveryQuestion(const QString& fileName, const QDateTime& writtenAt, const QString& folder);
QString damagedRecoveryNotice(const QString& keptAs);

} // namespace app
