#include "app/windows/SlipTextGuard.h"

#include "platform/Cp932Validator.h"

#include <QLineEdit>
#include <QToolTip>

namespace app {

// The code point goes with the character: the fonts at hand may not draw it, and
// some (a zero-width space pasted from a web page) show nothing at all.
QString refusedCharacterMessage(const QString& character) {
    const uint codePoint = character.toUcs4().value(0);
    return QStringLiteral("「%1」(U+%2)は伝票に保存できないため入力できません")
        .arg(character, QString::number(codePoint, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

void guardSlipText(QLineEdit* box, int maxBytes, std::function<void(const QString& message)> tell) {
    auto* validator = new platform::Cp932Validator(maxBytes, box);
    validator->setRefusalListener(
        [tell = std::move(tell)](const QString& character) { tell(refusedCharacterMessage(character)); });
    box->setValidator(validator);
}

void tellBesideBox(QLineEdit* box, const QString& message) {
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), message, box, QRect(), kRefusalShownMs);
}

} // namespace app
