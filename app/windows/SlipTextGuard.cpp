#include "app/windows/SlipTextGuard.h"

#include "platform/Cp932Validator.h"

#include <QLineEdit>
#include <QToolTip>

namespace app {

QString refusedCharacterMessage(const QString& character) {
    return QStringLiteral("「%1」は伝票ファイルに保存できない文字のため入力できません").arg(character);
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
