#include "platform/windows/AccessibleNames.h"

#include <QLabel>
#include <QWidget>

namespace platform {

QString spokenCaption(const QString& caption) {
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == u'&') {
            // "&&" stands for one ampersand; a single one marks the mnemonic.
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                spoken += c;
                ++i;
            }
            continue;
        }
        // Full-width spaces only spread a caption across its box.
        if (c != QChar(0x3000))
            spoken += c;
    }
    return spoken.simplified();
}

void nameBox(QWidget* box, const QString& name) {
    box->setAccessibleName(name);
}

void linkCaption(QLabel* caption, QWidget* box) {
    caption->setBuddy(box);
    nameBox(box, spokenCaption(caption->text()));
}

void nameResultBox(QWidget* box, const QString& name) {
    nameBox(box, name);
    box->setAccessibleDescription(QStringLiteral("計算結果（読み取り専用）"));
}

} // namespace platform
