#include "platform/Cp932Codec.h"

#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One conversion descriptor per direction, reset before each use.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts the input; onInvalid is called at a byte sequence that cannot be
    // converted and returns how many input bytes to skip.
    template <typename OnInvalid> QByteArray convert(const QByteArray& input, OnInvalid onInvalid) const {
        QByteArray out;
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            return out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        out.reserve(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (incomplete sequence at the end)
            const size_t skip = std::min(inLeft, onInvalid(in, inLeft, out));
            in += skip;
            inLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Single bytes that the Windows code page maps but the system's table leaves
// out; without them a file from the Windows builds would not survive Open and Save.
struct ExtraByte {
    unsigned char byte;
    char16_t character;
};
constexpr ExtraByte kExtraBytes[] = {
    {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'},
};

// The extra byte for the UTF-8 character at the start of the input, or 0.
unsigned char extraByteOf(const char* at, size_t left) {
    const size_t length = utf8SequenceLength(static_cast<unsigned char>(*at));
    if (length > left || length > 3)
        return 0;
    const QString character = QString::fromUtf8(at, static_cast<qsizetype>(length));
    for (const ExtraByte& extra : kExtraBytes)
        if (character.size() == 1 && character.at(0) == QChar(extra.character))
            return extra.byte;
    return 0;
}

const Iconv& encoder() {
    static const Iconv cd("CP932", "UTF-8");
    return cd;
}

const Iconv& decoder() {
    static const Iconv cd("UTF-8", "CP932");
    return cd;
}

} // namespace

QByteArray Cp932Codec::encode(const QString& text) {
    return encoder().convert(text.toUtf8(), [](const char* at, size_t left, QByteArray& out) {
        const unsigned char extra = extraByteOf(at, left);
        out.append(extra ? static_cast<char>(extra) : '?');
        return utf8SequenceLength(static_cast<unsigned char>(*at));
    });
}

QString Cp932Codec::decode(const QByteArray& bytes) {
    const QByteArray utf8 = decoder().convert(bytes, [](const char* at, size_t, QByteArray& out) {
        const auto byte = static_cast<unsigned char>(*at);
        for (const ExtraByte& extra : kExtraBytes) {
            if (extra.byte == byte) {
                out.append(QString(QChar(extra.character)).toUtf8());
                return size_t{1};
            }
        }
        out.append("\xEF\xBF\xBD");
        return size_t{1};
    });
    return QString::fromUtf8(utf8);
}

std::optional<QByteArray> Cp932Codec::encodeExact(const QString& text) {
    bool exact = true;
    QByteArray bytes =
        encoder().convert(text.toUtf8(), [&exact](const char* at, size_t left, QByteArray& out) {
            if (const unsigned char extra = extraByteOf(at, left))
                out.append(static_cast<char>(extra));
            else
                exact = false;
            return utf8SequenceLength(static_cast<unsigned char>(*at));
        });
    if (!exact)
        return std::nullopt;
    return bytes;
}

QString Cp932Codec::firstUnencodable(const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!canEncode(character))
            return character;
        i += length;
    }
    return QString();
}

qsizetype Cp932Codec::charactersWithin(const QString& text, qsizetype maxBytes) {
    // Every character of the code page is one UTF-16 unit; one outside it is
    // written as a single "?", a surrogate pair included.
    const QByteArray bytes = encode(text);
    qsizetype characters = 0;
    qsizetype used = 0;
    while (used < bytes.size() && characters < text.size()) {
        const auto lead = static_cast<unsigned char>(bytes.at(used));
        const qsizetype width = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
        if (used + width > maxBytes)
            break;
        used += width;
        characters += text.at(characters).isHighSurrogate() && characters + 1 < text.size() ? 2 : 1;
    }
    return characters;
}

} // namespace platform
