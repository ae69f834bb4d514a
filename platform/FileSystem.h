#pragma once

#include "platform/Result.h"

#include <QString>

class QSaveFile;

namespace platform {

// A path is there when a regular file is there: Linux has no hidden or system
// attribute, and a folder, a device or a named pipe is no file of the user's.
bool fileExists(const QString& path);

// The same file under two names: another spelling, a symbolic link or a hard link.
// A path where nothing is yet is no file at all, so it is the same as none.
bool sameFile(const QString& a, const QString& b);

// Puts a completely written QSaveFile in place of its target. commit() alone lets a
// failed flush of the buffer pass and renames a cut-off file over the target, so the
// flush is checked first. On failure the target stays as it was and error, when
// given, says why.
bool commitWhole(QSaveFile& file, QString* error = nullptr);

// Makes a file only its owner may read, in a folder only its owner may list, when it is
// not there yet; one that is there is left as it is. Private from the start: a file
// made first and closed afterwards could be opened by another user in between.
Result<> createPrivateFile(const QString& path);

// The account this program runs as, by its login name from the system's user database
// (not from the environment, which the user sets); its number when it has no name.
QString loginName();

} // namespace platform
