#include "platform/Cp932Validator.h"

#include "platform/Cp932Codec.h"

namespace platform {

Cp932Validator::Cp932Validator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State Cp932Validator::validate(QString& input, int&) const {
    if (!Cp932Codec::canEncode(input))
        return Invalid;
    if (maxBytes_ > 0 && Cp932Codec::byteLength(input) > maxBytes_)
        return Invalid;
    return Acceptable;
}

} // namespace platform
