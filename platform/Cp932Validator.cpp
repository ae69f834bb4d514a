#include "platform/Cp932Validator.h"

#include "platform/Cp932Codec.h"

namespace platform {

Cp932Validator::Cp932Validator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State Cp932Validator::validate(QString& input, int&) const {
    const std::optional<QByteArray> bytes = Cp932Codec::encodeExact(input);
    if (!bytes || (maxBytes_ > 0 && bytes->size() > maxBytes_))
        return Invalid;
    return Acceptable;
}

} // namespace platform
