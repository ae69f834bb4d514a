#include "crypttool/ToolKey.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace crypttool {

namespace {

// Longer than any pass phrase a person types; a wrong file stops here.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

// The bytes up to the first line feed (not included) or the end; false on a read error.
bool readLine(int fd, QByteArray& line) {
    char c = 0;
    while (line.size() <= kMaxLineBytes) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0 || c == '\n')
            return true;
        line.append(c);
    }
    return true;
}

ToolKey failed(const QString& subject, const QString& reason) {
    return ToolKey{std::nullopt, subject, reason};
}

} // namespace

std::optional<QString> passPhraseLine(const QByteArray& bytes) {
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    sodium_memzero(line.data(), static_cast<size_t>(line.size()));
    if (utf8.hasError())
        return std::nullopt;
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

    QByteArray line;
    bool read = false;
    QString source;
    if (options.keySource == KeySource::PassFile) {
        source = options.keyPath;
        if (!platform::fileExists(options.keyPath))
            return failed(source, QStringLiteral("パスフレーズのファイルがありません"));
        const int fd = ::open(QFile::encodeName(options.keyPath).constData(), O_RDONLY | O_CLOEXEC);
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
    const std::optional<QString> passPhrase = passPhraseLine(line);
    sodium_memzero(line.data(), static_cast<size_t>(line.size()));
    if (!passPhrase)
        return failed(source, QStringLiteral("パスフレーズが UTF-8 ではありません"));
    if (passPhrase->isEmpty())
        return failed(source, QStringLiteral("パスフレーズが空です"));
    return ToolKey{cipher::FileKey::fromPassPhrase(*passPhrase), QString(), QString()};
}

} // namespace crypttool
