// Encrypted files as they come from disk, decrypted without a pass phrase: any
// bytes must end in a whole output or in false with the import message and no
// output, never in a read or an allocation beyond the file.
#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/clsCryptFile.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class ImportMessages : public platform::Prompter {
public:
    platform::MessageAnswer ask(const QString& text, platform::MessageIcon icon, platform::MessageButtons,
                                const QString& title) override {
        if (text != QStringLiteral("エラー:\n\nCSP暗号キーインポートに失敗しました。") ||
            icon != platform::MessageIcon::Error || !title.isEmpty())
            std::abort();
        ++shown;
        return platform::MessageAnswer::Ok;
    }
    int shown = 0;
};

QString inMemory() {
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/perido-fuzz-XXXXXX")
                                                              : QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of each run's own, gone when the run ends: in memory where there
    // is such a folder, as every complete output is synced to disk.
    const QTemporaryDir dir(inMemory());
    static const cipher::KeyExchangeKeyStore keys{QStringLiteral(PERIDO_FUZZ_KEY)};
    // One instance for the whole run, as a window keeps one.
    static ImportMessages prompter;
    static cipher::clsCryptFile cCrypt(prompter, keys);
    const QString in = dir.filePath(QStringLiteral("in.pcf"));
    const QString out = dir.filePath(QStringLiteral("out.prf"));
    {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            std::abort();
    }
    QFile::remove(out);

    prompter.shown = 0;
    int crypted = 0;
    cCrypt.Crypted = [&crypted] { ++crypted; };
    cCrypt.setInFile(in);
    cCrypt.setOutFile(out);
    const bool decrypted = cCrypt.Decrypt();
    if (crypted != 1)
        std::abort();
    if (decrypted) {
        const qint32 blob = qFromLittleEndian<qint32>(data);
        if (prompter.shown != 0 || QFileInfo(out).size() != static_cast<qint64>(size) - 4 - blob)
            std::abort();
    } else if (prompter.shown != 1 || QFileInfo::exists(out)) {
        std::abort();
    }
    return 0;
}
