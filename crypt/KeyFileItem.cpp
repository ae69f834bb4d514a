/*
 * Reads the first item of a key file as its pass phrase, never more of the file than that item.
 * firstItem scans the device block by block through a three-state machine and returns at the first
 * byte that ends the item; itemBytes opens the path for it, and passPhrase decodes its bytes from
 * code page 932.
 */
#include "crypt/KeyFileItem.h"

#include "platform/Cp932Codec.h"
#include "platform/FileSystem.h"

#include <QFile>

namespace cipher {

std::optional<QByteArray> KeyFileItem::firstItem(QIODevice& device, qsizetype maxItemBytes) {
    // Code page 932 never uses these bytes as a trail byte, so bytes can be cut
    // before decoding.
    enum class State { Leading, Quoted, Plain } state = State::Leading;
    // Raw bytes, decoded only by passPhrase. For example, `  ab ,x` skips two blanks, turns Plain
    // at 'a', collects "ab " and finishes at the comma as "ab".
    QByteArray item;
    // A plain item ends without its trailing blanks, wherever it ends.
    const auto finish = [&]() -> std::optional<QByteArray> {
        if (state == State::Plain)
            while (item.endsWith(' '))
                item.chop(1);
        if (item.size() > maxItemBytes)
            return std::nullopt;
        return item;
    };
    char block[4096];
    for (;;) {
        const qint64 got = device.read(block, sizeof block);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        // Checked once per block, so reading may go up to one block past the limit before it
        // stops; finish rejects such an item anyway.
        if (item.size() > maxItemBytes)
            return std::nullopt;
        for (qint64 i = 0; i < got; ++i) {
            const char c = block[i];
            switch (state) {
            case State::Leading:
                if (c == ' ')
                    continue;
                if (c == ',' || c == '\r' || c == '\n')
                    return finish();
                // The quotes are not kept, and a doubled quote does not escape one: `""x` gives
                // the empty item.
                if (c == '"') {
                    state = State::Quoted;
                    continue;
                }
                state = State::Plain;
                item.append(c);
                break;
            case State::Quoted:
                if (c == '"')
                    return finish();
                item.append(c);
                break;
            case State::Plain:
                if (c == ',' || c == '\r' || c == '\n')
                    return finish();
                item.append(c);
                break;
            }
        }
    }
    return finish();
}

std::optional<QByteArray> KeyFileItem::itemBytes(const QString& path) {
    if (!platform::fileExists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return firstItem(file);
}

std::optional<QString> KeyFileItem::passPhrase(const QString& path) {
    const std::optional<QByteArray> item = itemBytes(path);
    if (!item)
        return std::nullopt;
    return platform::Cp932Codec::decode(*item);
}

} // namespace cipher
