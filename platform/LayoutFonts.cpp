/*
 * Registers process-wide font substitutions so that each named layout font is drawn with its IPA
 * counterpart.
 */
#include "platform/LayoutFonts.h"

#include <QFont>

namespace platform {

void registerLayoutFonts() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
}

} // namespace platform
