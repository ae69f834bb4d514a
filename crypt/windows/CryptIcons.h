#pragma once

#include <QPixmap>

namespace cipher {

// The 32 × 32 pictures of the cipher windows: a slip file, the same file
// locked, and a key.
class CryptIcons {
public:
    static QPixmap file(bool locked);
    static QPixmap key();
};

} // namespace cipher
