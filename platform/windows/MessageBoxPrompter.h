#pragma once

#include "platform/Prompter.h"

namespace platform {

// Message boxes on screen, modal to the active window.
class MessageBoxPrompter : public Prompter {
public:
    MessageAnswer ask(const QString& text, MessageIcon icon, MessageButtons buttons,
                      const QString& title = QString()) override;
};

} // namespace platform
