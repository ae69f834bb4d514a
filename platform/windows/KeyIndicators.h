#pragma once

namespace platform {

// Lock-key indicators as the windowing system tells them; off where it cannot.
enum class KeyIndicator { CapsLock, NumLock, ScrollLock, Kana };
bool keyIndicatorOn(KeyIndicator indicator);

} // namespace platform
