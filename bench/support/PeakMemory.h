#pragma once

#include <fstream>
#include <string>

namespace benchsupport {

// Starts a new measure of the process's peak resident memory; false when the
// system does not offer it.
inline bool resetPeakMemory() {
    std::ofstream reset("/proc/self/clear_refs");
    return static_cast<bool>(reset << "5" << std::flush);
}

// A field of the process's status in KiB ("VmHWM:" the peak since the last reset,
// "VmRSS:" what is resident now); -1 when it cannot be read.
inline long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

} // namespace benchsupport
