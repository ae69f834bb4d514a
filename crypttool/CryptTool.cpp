/*
 * Carries out one perido-crypt run in a fixed order: checks the input, output and key paths; for a
 * decryption with --format, checks the input's format; reads the key; opens an OutputFile; runs
 * PcfCipher; and only then places the output under its name. Each failure goes through fail, which
 * writes one line naming the program, the subject and the reason, and returns an exit status. The
 * ciphers report through ReportingPrompter, which turns their message boxes into such lines and
 * counts them, so run knows whether a reason was already written.
 */
#include "crypttool/CryptTool.h"

#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/OutputFile.h"
#include "crypt/PcfCipher.h"
#include "crypt/clsCryptFile.h"
#include "crypttool/ToolKey.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QFileInfo>

namespace crypttool {

namespace {

// The ciphers' own messages ("エラー:" and the reason) as lines for standard error.
class ReportingPrompter : public platform::Prompter {
public:
    explicit ReportingPrompter(std::function<void(const QString&)> report) : report_(std::move(report)) {}
    // Every message, question or not, is answered No without waiting for anyone; the heading text
    // is removed and simplified() folds line breaks and runs of spaces into single spaces, so the
    // reason fits on one line.
    platform::MessageAnswer ask(const QString& text, platform::MessageIcon, platform::MessageButtons,
                                const QString&) override {
        QString reason = text;
        reason.remove(QStringLiteral("エラー:\n\n"));
        report_(reason.simplified());
        ++shown_;
        return platform::MessageAnswer::No;
    }
    // run reads this count after a failed cipher call to avoid writing a second, generic line.
    int shown() const { return shown_; }

private:
    std::function<void(const QString&)> report_;
    int shown_ = 0;
};

// The same texts serve the check before the cipher runs and the placement after it.
const QString& kExists = cipher::kTargetExists;
const QString& kNotAFile = cipher::kTargetNotAFile;

} // namespace

CryptTool::CryptTool(const ToolOptions& options, std::function<void(const QString&)> report)
    : options_(options), report_(std::move(report)) {}

// Returns status so every caller can write return fail(...); the status is kExitFailed unless a
// usage error is named.
int CryptTool::fail(const QString& subject, const QString& reason, int status) {
    report_(QStringLiteral("perido-crypt: ") + subject + QStringLiteral(": ") + reason);
    return status;
}

int CryptTool::run() {
    const QString& in = options_.input;
    const QString& out = options_.output;
    const bool encrypting = options_.command == Command::Encrypt;

    // A directory gets its own reason; both cases count as file failures, status 1.
    if (!platform::fileExists(in))
        return fail(in, QFileInfo(in).isDir() ? QStringLiteral("フォルダーです")
                                              : QStringLiteral("ファイルがありません"));
    // An output that is the input or the key file is refused as a usage error, status 2, before
    // anything is opened.
    if (platform::sameFile(in, out))
        return fail(out, QStringLiteral("入力と同じファイルです"), kExitUsage);
    // A descriptor has no path to compare, so only --pass-file and --key-file are checked.
    if (options_.keySource != KeySource::PassFd && platform::sameFile(options_.keyPath, out))
        return fail(out, QStringLiteral("暗号キーのファイルと同じファイルです"), kExitUsage);
    if (QFileInfo(out).isDir())
        return fail(out, QStringLiteral("フォルダーです"));
    // Looks at the target before any work, so an existing file without --force is refused up
    // front; place reports the same statuses again at the end.
    switch (cipher::OutputFile::checkTarget(out, options_.force).status) {
    case cipher::PlaceResult::Status::Placed:
        break;
    case cipher::PlaceResult::Status::Exists:
        return fail(out, kExists);
    case cipher::PlaceResult::Status::NotAFile:
        return fail(out, kNotAFile);
    case cipher::PlaceResult::Status::Failed:
        return fail(out, QStringLiteral("調べられません"));
    }

    // Any kind other than Strong or Damaged counts as Legacy; a mismatch with --format is refused
    // before the key is read.
    if (!encrypting && options_.format) {
        const std::optional<cipher::PcfFileKind> kind = cipher::pcfFileKindOf(in);
        if (!kind)
            return fail(in, QStringLiteral("読み込めません"));
        if (*kind == cipher::PcfFileKind::Damaged)
            return fail(in, QStringLiteral("暗号ファイルが壊れているか、暗号ファイルではありません。"));
        const cipher::PcfFormat format =
            *kind == cipher::PcfFileKind::Strong ? cipher::PcfFormat::Strong : cipher::PcfFormat::Legacy;
        if (format != *options_.format)
            return fail(in, *options_.format == cipher::PcfFormat::Strong
                                ? QStringLiteral("新形式（strong）の暗号ファイルではありません")
                                : QStringLiteral("旧版互換（legacy）の暗号ファイルではありません"));
    }

    // A failed key carries its own subject and reason.
    const ToolKey key = readToolKey(options_);
    if (!key.key)
        return fail(key.subject, key.reason);
    // The rule of the encrypt window.
    if (encrypting && !key.key->longEnoughToEncrypt())
        return fail(options_.keySource == KeySource::PassFd
                        ? QStringLiteral("--pass-fd ") + QString::number(options_.passFd)
                        : options_.keyPath,
                    key.key->isKeyFile() ? QStringLiteral("キーファイルの最初の項目が5文字未満です")
                                         : QStringLiteral("パスフレーズは5文字以上にしてください"));

    // Nothing under the output's name until it is whole, and nothing left beside it
    // when the run fails or is interrupted. What is decrypted is a secret.
    cipher::OutputFile output(out, encrypting ? cipher::OutputFile::Access::AsCreated
                                              : cipher::OutputFile::Access::OwnerOnly);
    if (!output.isOpen())
        return fail(out, QStringLiteral("書き込み先のフォルダーに書き込めません（") + output.error() +
                             QStringLiteral("）"));

    // Cipher messages are reported against the input file, in the same form as fail's lines.
    ReportingPrompter prompter([this, &in](const QString& reason) {
        report_(QStringLiteral("perido-crypt: ") + in + QStringLiteral(": ") + reason);
    });
    // The old format reads the key-exchange key only for files without a key,
    // which the tool never writes or reads.
    cipher::KeyExchangeKeyStore keys(cipher::KeyExchangeKeyStore::defaultPath());
    cipher::clsCryptFile legacy(prompter, keys);
    cipher::PcfCipher pcf(legacy);
    // Without --format, encryption writes the Strong format.
    const cipher::PcfOutcome done =
        encrypting
            ? pcf.encrypt(options_.format.value_or(cipher::PcfFormat::Strong), in, output.device(), *key.key)
            : pcf.decrypt(in, output.device(), *key.key);
    // An explicit reason is reported; with none, a generic line is written only when the prompter
    // wrote nothing, so a failure appears once.
    if (!done.ok()) {
        if (!done.reason.isEmpty())
            return fail(in, done.reason);
        if (prompter.shown() == 0)
            return fail(in, encrypting ? QStringLiteral("暗号化できませんでした")
                                       : QStringLiteral("復号できませんでした"));
        return kExitFailed;
    }
    // Placed gives status 0; Failed falls through to the final error with placed.error.
    const cipher::PlaceResult placed = output.place(options_.force);
    switch (placed.status) {
    case cipher::PlaceResult::Status::Placed:
        return kExitDone;
    case cipher::PlaceResult::Status::Exists:
        return fail(out, kExists);
    case cipher::PlaceResult::Status::NotAFile:
        return fail(out, kNotAFile);
    case cipher::PlaceResult::Status::Failed:
        break;
    }
    return fail(out, QStringLiteral("書き込めません（") + placed.error + QStringLiteral("）"));
}

} // namespace crypttool
