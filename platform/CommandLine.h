#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The command-line text: the arguments after the program, joined by single blanks,
// so that a path with blanks handed over in pieces arrives whole.
inline QString commandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

} // namespace platform
