#pragma once

#include "crypt/FileKey.h"
#include "crypttool/ToolOptions.h"

#include <QString>
#include <optional>

namespace crypttool {

// The key of a run, from where the options say; on failure, why.
struct ToolKey {
    std::optional<cipher::FileKey> key;
    QString subject; // the file or descriptor that failed
    QString reason;
};

// A pass phrase is the first line of its file or descriptor, in UTF-8, without
// its line break; only that line is read, so a terminal or a pipe that stays
// open does not keep the program waiting.
ToolKey readToolKey(const ToolOptions& options);

// The pass phrase in the first line of bytes; nothing when they are no UTF-8.
std::optional<QString> passPhraseLine(const QByteArray& bytes);

} // namespace crypttool
