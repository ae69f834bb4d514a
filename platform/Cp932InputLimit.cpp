#include "platform/Cp932InputLimit.h"

#include "platform/Cp932Codec.h"

#include <algorithm>

namespace platform {

namespace {

// The changed stretch: before and after share `prefix` leading and `suffix`
// trailing characters. Where repeated characters leave it open (typing "a" into
// "aa"), the cursor decides, so the stretch is where the user put the text.
struct Change {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

Change changeOf(const QString& before, const QString& after, int cursor) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    if (prefix + suffix <= shorter)
        return {prefix, suffix};
    // An insertion or a removal of a stretch that could start anywhere from
    // shorter - suffix to prefix: take the one that ends at the cursor.
    const qsizetype inserted = after.size() - shorter;
    const qsizetype start = std::clamp<qsizetype>(cursor - inserted, shorter - suffix, prefix);
    return {start, shorter - start};
}

} // namespace

bool Cp932InputLimit::fits(const QString& text) const {
    const std::optional<QByteArray> bytes = Cp932Codec::encodeExact(text);
    return bytes && (maxBytes_ <= 0 || bytes->size() <= maxBytes_);
}

std::optional<Cp932InputLimit::Kept> Cp932InputLimit::keep(const QString& before, const QString& after,
                                                           int cursor, QString* refused) const {
    const Change change = changeOf(before, after, cursor);
    const QString put = after.mid(change.prefix, after.size() - change.prefix - change.suffix);
    if (!Cp932Codec::canEncode(put)) {
        if (refused)
            *refused = Cp932Codec::firstUnencodable(put);
        return std::nullopt;
    }
    if (maxBytes_ <= 0)
        return Kept{after, cursor};
    // Text beyond the limit that the program wrote may stay, but not grow.
    const qsizetype limit = std::max<qsizetype>(maxBytes_, Cp932Codec::byteLength(before));
    const qsizetype whole = Cp932Codec::byteLength(after);
    if (whole <= limit)
        return Kept{after, cursor};

    const QString head = before.left(change.prefix);
    const QString tail = before.right(change.suffix);
    const qsizetype room = limit - Cp932Codec::byteLength(head) - Cp932Codec::byteLength(tail);
    const qsizetype count = room > 0 ? Cp932Codec::charactersWithin(put, room) : 0;
    if (count == 0)
        return std::nullopt; // as a single character that does not fit
    return Kept{head + put.left(count) + tail, static_cast<int>(head.size() + count)};
}

} // namespace platform
