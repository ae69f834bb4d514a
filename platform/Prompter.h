#pragma once

#include <QString>

namespace platform {

enum class MessageIcon { None, Warning, Error, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// The program's own title, shown by every message box that names none.
inline const QString kProgramTitle = QStringLiteral("ペリド");

// Modal message boxes. Behaviour talks to the user only through this.
class Prompter {
public:
    virtual ~Prompter() = default;
    // An empty title means the program's own title.
    virtual MessageAnswer ask(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title = QString()) = 0;

    void tell(const QString& text, MessageIcon icon, const QString& title = QString()) {
        ask(text, icon, MessageButtons::Ok, title);
    }
    static QString resolvedTitle(const QString& title) { return title.isEmpty() ? kProgramTitle : title; }
};

} // namespace platform
