#pragma once

namespace platform {

// The layouts name their fonts as the forms were drawn ("ＭＳ Ｐゴシック", "ＭＳ 明朝");
// this desktop draws them with the IPA fonts, whose Mincho digits are exactly half an em.
void registerLayoutFonts();

} // namespace platform
