/*
 * Supplies one shared SlowWork that runs work on the caller's thread and never reports cancelling.
 */
#include "crypt/SlowWork.h"

namespace cipher {

namespace {

class HereWork : public SlowWork {
public:
    bool run(std::function<void()> work) override {
        work();
        return true;
    }
};

} // namespace

SlowWork& SlowWork::here() {
    static HereWork work;
    return work;
}

} // namespace cipher
