#include "crypttool/ToolKey.h"

#include "crypt/Secret.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace crypttool {

namespace {

// Longer than any pass phrase a person types; a wrong file stops here.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

// The bytes up to the first line feed (not included) or the end, into memory that
// is locked and wiped; false on a read error. One more byte than the limit tells a
// line that is too long.
bool readLine(int fd, cipher::SecretBytes& line) {
    qsizetype size = 0;
    while (size < line.capacity()) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0 || c == '\n')
            break;
        line.data()[size++] = c;
    }
    line.setSize(size);
    return true;
}

ToolKey failed(const QString& subject, const QString& reason) {
    return ToolKey{std::nullopt, subject, reason};
}

} // namespace

std::optional<QString> passPhraseLine(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n');
    qsizetype size = end;
    if (size > 0 && bytes.at(size - 1) == '\r')
        --size;
    // A byte-order mark at the start is dropped by the decoder; nothing else is changed.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.constData(), size));
    if (utf8.hasError()) {
        cipher::wipe(text);
        return std::nullopt;
    }
    return text;
}

ToolKey readToolKey(const ToolOptions& options) {
    if (options.keySource == KeySource::KeyFile) {
        if (!platform::fileExists(options.keyPath))
            return failed(options.keyPath, QStringLiteral("キーファイルがありません"));
        std::optional<cipher::FileKey> key = cipher::FileKey::fromKeyFile(options.keyPath);
        if (!key)
            return failed(options.keyPath, QStringLiteral("キーファイルを読み込めません"));
        if (key->isEmpty())
            return failed(options.keyPath, QStringLiteral("キーファイルの最初の項目が空です"));
        return ToolKey{std::move(key), QString(), QString()};
    }

    cipher::SecretBytes line(kMaxLineBytes + 1);
    if (!line.isValid())
        return failed(QStringLiteral("--pass-file"),
                      QStringLiteral("パスフレーズ用のメモリーを確保できません"));
    bool read = false;
    QString source;
    if (options.keySource == KeySource::PassFile) {
        source = options.keyPath;
        // Any file that can be read: a named pipe or a process substitution too.
        const int fd = ::open(QFile::encodeName(options.keyPath).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return failed(source, QStringLiteral("パスフレーズのファイルがありません"));
        read = fd >= 0 && readLine(fd, line);
        if (fd >= 0)
            ::close(fd);
    } else {
        source = QStringLiteral("--pass-fd ") + QString::number(options.passFd);
        read = readLine(options.passFd, line);
    }
    if (!read)
        return failed(source, QStringLiteral("パスフレーズを読み込めません"));
    if (line.size() > kMaxLineBytes)
        return failed(source, QStringLiteral("パスフレーズの行が長すぎます"));
    std::optional<QString> passPhrase = passPhraseLine(line.view());
    if (!passPhrase)
        return failed(source, QStringLiteral("パスフレーズが UTF-8 ではありません"));
    if (passPhrase->isEmpty())
        return failed(source, QStringLiteral("パスフレーズが空です"));
    ToolKey key{cipher::FileKey::fromPassPhrase(*passPhrase), QString(), QString()};
    cipher::wipe(*passPhrase);
    return key;
}

} // namespace crypttool
