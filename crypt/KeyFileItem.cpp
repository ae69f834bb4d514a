#include "crypt/KeyFileItem.h"

#include "platform/Cp932Codec.h"
#include "platform/FileSystem.h"

#include <QFile>

namespace cipher {

namespace {
std::optional<QByteArray> bounded(const QByteArray& item, qsizetype maxItemBytes) {
    if (item.size() > maxItemBytes)
        return std::nullopt;
    return item;
}
} // namespace

std::optional<QByteArray> KeyFileItem::firstItem(QIODevice& device, qsizetype maxItemBytes) {
    // Code page 932 never uses these bytes as a trail byte, so bytes can be cut
    // before decoding.
    enum class State { Leading, Quoted, Plain } state = State::Leading;
    QByteArray item;
    char block[4096];
    for (;;) {
        const qint64 got = device.read(block, sizeof block);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (item.size() > maxItemBytes)
            return std::nullopt;
        for (qint64 i = 0; i < got; ++i) {
            const char c = block[i];
            switch (state) {
            case State::Leading:
                if (c == ' ')
                    continue;
                if (c == ',' || c == '\r' || c == '\n')
                    return bounded(item, maxItemBytes);
                if (c == '"') {
                    state = State::Quoted;
                    continue;
                }
                state = State::Plain;
                item.append(c);
                break;
            case State::Quoted:
                if (c == '"')
                    return bounded(item, maxItemBytes);
                item.append(c);
                break;
            case State::Plain:
                if (c == ',' || c == '\r' || c == '\n') {
                    while (item.endsWith(' '))
                        item.chop(1);
                    return bounded(item, maxItemBytes);
                }
                item.append(c);
                break;
            }
        }
    }
    if (state == State::Plain)
        while (item.endsWith(' '))
            item.chop(1);
    return bounded(item, maxItemBytes);
}

std::optional<QString> KeyFileItem::passPhrase(const QString& path) {
    if (!platform::fileExists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> item = firstItem(file);
    if (!item)
        return std::nullopt;
    return platform::Cp932Codec::decode(*item);
}

} // namespace cipher
