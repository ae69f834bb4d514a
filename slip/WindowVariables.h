#pragma once

#include "slip/AppVersion.h"

#include <QString>

namespace slip {

// State of the main window that the commands share; never saved.
struct WindowVariables {
    QString currentFileName = kUntitledName;
    QString commandLineText;
    QString saveResult; // "ok" after a completed save
    int calcCancelled = 0;
    QString Color_Mode;

    bool saved() const { return saveResult == QLatin1String("ok"); }
};

} // namespace slip
