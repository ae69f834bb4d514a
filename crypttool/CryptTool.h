#pragma once

#include "crypttool/ToolOptions.h"

#include <functional>

namespace crypttool {

// Exit statuses of perido-crypt.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Runs one encryption or decryption as the options ask. The output appears only
// when whole; an existing file is replaced only with --force, and never one that
// is not a regular file or a symbolic link.
class CryptTool {
public:
    // report takes each error as one line for standard error.
    CryptTool(const ToolOptions& options, std::function<void(const QString&)> report);

    int run();

private:
    int fail(const QString& subject, const QString& reason, int status = kExitFailed);

    const ToolOptions& options_;
    std::function<void(const QString&)> report_;
};

} // namespace crypttool
