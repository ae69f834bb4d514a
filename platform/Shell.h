#pragma once

#include "platform/Result.h"

#include <QString>
#include <functional>

namespace platform {

// Results of the shell's "open" in the values its callers know: above 32 is success.
namespace shellresult {
inline constexpr int kOutOfResources = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kBadFormat = 11;
inline constexpr int kAssociationIncomplete = 27;
inline constexpr int kNoAssociation = 31;
inline constexpr int kStarted = 42;
} // namespace shellresult

// The desktop's "open" for a file or an address: starts the application the
// desktop associates with it and returns without waiting for it.
class Shell {
public:
    virtual ~Shell() = default;
    // A relative file name is looked for in workingFolder; addresses take no folder.
    virtual int open(const QString& target, const QString& workingFolder = QString()) = 0;
    // As open, and ended hears, on the caller's thread, how the started application ended
    // when it failed after starting (a status other than 0, or a crash), which would
    // otherwise go unseen. A shell that cannot watch never calls it.
    virtual int openWatched(const QString& target, const QString& workingFolder,
                            std::function<void(platform::Result<>)> ended) {
        (void)ended;
        return open(target, workingFolder);
    }
};

} // namespace platform
