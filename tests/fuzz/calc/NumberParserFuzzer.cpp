// Feeds arbitrary text to the number parser and checks that what it accepts survives
// being written in the amount format and as plain text and read again.
#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "calc/RoundYen.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", what, text.toUtf8().constData());
    std::abort();
}

void check(const QString& text) {
    const std::optional<double> value = calc::parseNumber(text);
    if (!value)
        return;
    const double v = *value;
    if (!std::isfinite(v))
        fail("parsed value is not finite", text);

    // The amount format is exact: it reads back as the rounded value.
    const QString amount = calc::formatAmount(v);
    const std::optional<double> amountBack = calc::parseNumber(amount);
    if (!amountBack || *amountBack != calc::RoundYen(v))
        fail("amount text does not read back", text);

    // Plain text keeps 15 significant digits; only values next to the largest double
    // may round past the range.
    const QString plain = calc::plainNumberText(v);
    const std::optional<double> plainBack = calc::parseNumber(plain);
    if (!plainBack) {
        if (std::fabs(v) < 1.79769313486231e308)
            fail("plain text does not read back", text);
        return;
    }
    if (std::fabs(v) >= std::numeric_limits<double>::min() &&
        std::fabs(*plainBack - v) > std::fabs(v) * 1e-14)
        fail("plain text is not within 15 digits", text);
    if (std::signbit(*plainBack) != std::signbit(v) && v != 0)
        fail("plain text changed the sign", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    check(QString::fromUtf8(bytes, length));
    check(QString::fromLatin1(bytes, length));
    return 0;
}
