#include "crypt/StagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

namespace cipher {

namespace {

// Beside the target, so that the move is a rename within one file system. The
// folder is made readable by its owner only, so nobody else can open the file
// while it is written, whatever its own permissions are then.
QString folderTemplate(const QString& target) {
    return QFileInfo(target).absolutePath() + QStringLiteral("/.perido-XXXXXX");
}

} // namespace

StagedFile::StagedFile(const QString& target) : target_(target), folder_(folderTemplate(target)) {}

QString StagedFile::path() const {
    return folder_.filePath(QFileInfo(target_).fileName());
}

void StagedFile::discard() {
    QFile::remove(path());
}

bool StagedFile::moveOverTarget(bool replace, Access access) {
    if (!isValid())
        return false;
    const QByteArray from = QFile::encodeName(path());
    const QByteArray to = QFile::encodeName(target_);
    struct stat there {};
    if (!replace && ::lstat(to.constData(), &there) == 0)
        return false;
    if (access == Access::OwnerOnly && ::chmod(from.constData(), S_IRUSR | S_IWUSR) != 0)
        return false;
    return std::rename(from.constData(), to.constData()) == 0;
}

} // namespace cipher
