#pragma once

#include "crypt/SlowWork.h"

#include <QString>

class QWidget;

namespace cipher {

// Runs the key derivation on a thread of its own while the window shows that it is
// busy, with a button to cancel: the window goes on repainting meanwhile.
class BusyWork : public SlowWork {
public:
    BusyWork(QWidget& window, QString caption);
    bool run(std::function<void()> work) override;

private:
    QWidget& window_;
    QString caption_;
};

} // namespace cipher
