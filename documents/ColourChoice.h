#pragma once

#include "documents/DocumentColour.h"
#include "documents/DocumentKind.h"

namespace slip {
struct WindowVariables;
}
namespace platform {
class Prompter;
class SettingsStore;
} // namespace platform

namespace documents {

// What the colour window does, without its widgets. The preview's colour button
// hands the kind's key over in Color_Mode; a preset is stored under that key.
class ColourChoice {
public:
    ColourChoice(slip::WindowVariables& vars, platform::SettingsStore& settings,
                 platform::Prompter& prompter);

    // The colour button of a preview, before the colour window opens.
    static void handOver(slip::WindowVariables& vars, DocumentKind kind);

    // Stores the preset's decimal text under the key in Color_Mode and says when it
    // shows, or that it could not be stored. The colour window closes afterwards.
    void choose(const PresetColour& preset);
    // Typing a colour code is not offered: the user is told so and the window
    // stays with the presets.
    void refuseColourCode();

private:
    slip::WindowVariables& vars_;
    platform::SettingsStore& settings_;
    platform::Prompter& prompter_;
};

} // namespace documents
