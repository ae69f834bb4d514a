#pragma once

#include <QString>
#include <optional>

namespace app {

// The display must be at least 1024 × 768 or 768 × 1024 pixels. Answers the
// refusal to show, or nothing when the display is large enough.
std::optional<QString> displayRefusal(int width, int height);

inline const QString kDisplayRefusalTitle = QStringLiteral("動作環境を満たしていません");
inline const QString kAlreadyRunning = QStringLiteral("プログラムは既に起動されています。");

} // namespace app
