#include "crypttool/CryptTool.h"

#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/PcfCipher.h"
#include "crypt/clsCryptFile.h"
#include "crypttool/ToolKey.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crypttool {

namespace {

// The same file under another spelling, through a link or as a hard link.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The ciphers' own messages ("エラー:" and the reason) as lines for standard error.
class ReportingPrompter : public platform::Prompter {
public:
    explicit ReportingPrompter(std::function<void(const QString&)> report) : report_(std::move(report)) {}
    platform::MessageAnswer ask(const QString& text, platform::MessageIcon, platform::MessageButtons,
                                const QString&) override {
        QString reason = text;
        reason.remove(QStringLiteral("エラー:\n\n"));
        report_(reason.simplified());
        ++shown_;
        return platform::MessageAnswer::No;
    }
    int shown() const { return shown_; }

private:
    std::function<void(const QString&)> report_;
    int shown_ = 0;
};

} // namespace

CryptTool::CryptTool(const ToolOptions& options, std::function<void(const QString&)> report)
    : options_(options), report_(std::move(report)) {}

int CryptTool::fail(const QString& subject, const QString& reason, int status) {
    report_(QStringLiteral("perido-crypt: ") + subject + QStringLiteral(": ") + reason);
    return status;
}

bool CryptTool::place(const QString& written, QString& reason) const {
    const QByteArray from = QFile::encodeName(written);
    const QByteArray to = QFile::encodeName(options_.output);
    if (options_.force) {
        if (::rename(from.constData(), to.constData()) == 0)
            return true;
    } else {
        // Never over a file that appeared meanwhile.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // File systems without that rename: a new link fails as well when the name is taken.
        if ((errno == EINVAL || errno == ENOSYS) && ::link(from.constData(), to.constData()) == 0)
            return true;
    }
    reason = errno == EEXIST ? QStringLiteral("既にあります。置き換えるには --force を指定してください")
                             : QStringLiteral("書き込めません（") +
                                   QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）");
    return false;
}

int CryptTool::run() {
    const QString& in = options_.input;
    const QString& out = options_.output;
    const bool encrypting = options_.command == Command::Encrypt;

    if (!platform::fileExists(in))
        return fail(in, QFileInfo(in).isDir() ? QStringLiteral("フォルダーです")
                                              : QStringLiteral("ファイルがありません"));
    if (sameFile(in, out))
        return fail(out, QStringLiteral("入力と同じファイルです"), kExitUsage);
    if (options_.keySource != KeySource::PassFd && sameFile(options_.keyPath, out))
        return fail(out, QStringLiteral("暗号キーのファイルと同じファイルです"), kExitUsage);
    const QFileInfo target(out);
    if (target.isDir())
        return fail(out, QStringLiteral("フォルダーです"));
    if (target.exists() && !options_.force)
        return fail(out, QStringLiteral("既にあります。置き換えるには --force を指定してください"));

    if (!encrypting && options_.format) {
        const std::optional<cipher::PcfFormat> format = cipher::pcfFormatOf(in);
        if (!format)
            return fail(in, QStringLiteral("読み込めません"));
        if (*format != *options_.format)
            return fail(in, *options_.format == cipher::PcfFormat::Strong
                                ? QStringLiteral("新形式（strong）の暗号ファイルではありません")
                                : QStringLiteral("旧版互換（legacy）の暗号ファイルではありません"));
    }

    const ToolKey key = readToolKey(options_);
    if (!key.key)
        return fail(key.subject, key.reason);

    // Written in a private folder beside the output, so that moving it into place
    // stays on one file system and cannot fail halfway.
    const QString folder = target.absolutePath();
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".perido-crypt-XXXXXX")));
    if (!work.isValid())
        return fail(out, QStringLiteral("書き込み先のフォルダーに書き込めません"));
    const QString written = work.filePath(QStringLiteral("output"));

    ReportingPrompter prompter([this, &in](const QString& reason) {
        report_(QStringLiteral("perido-crypt: ") + in + QStringLiteral(": ") + reason);
    });
    // The old format reads the key-exchange key only for files without a key,
    // which the tool never writes or reads.
    cipher::KeyExchangeKeyStore keys(cipher::KeyExchangeKeyStore::defaultPath());
    cipher::clsCryptFile legacy(prompter, keys);
    cipher::PcfCipher pcf(prompter, legacy);
    const bool done =
        encrypting ? pcf.encrypt(options_.format.value_or(cipher::PcfFormat::Strong), in, written, *key.key)
                   : pcf.decrypt(in, written, *key.key);
    if (!done) {
        if (prompter.shown() == 0)
            return fail(in, encrypting ? QStringLiteral("暗号化できませんでした")
                                       : QStringLiteral("復号できませんでした"));
        return kExitFailed;
    }
    QString reason;
    if (!place(written, reason))
        return fail(out, reason);
    return kExitDone;
}

} // namespace crypttool
