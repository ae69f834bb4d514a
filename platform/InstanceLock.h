#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// Tells whether another instance of the program runs for this user. A lock left
// behind by a crashed run is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& lockPath = defaultPath());
    static QString defaultPath();
    // True when this process now holds the lock for the rest of its run.
    bool acquire();

private:
    QLockFile lock_;
};

} // namespace platform
