// Encrypting and decrypting a 256 MiB file, side by side with the openssl tool
// on the same file and key; the peak memory of one run for 1 MiB and 256 MiB;
// generating a key file of 10,000 draws.
#include "bench/support/LargeFiles.h"
#include "bench/support/PeakMemory.h"
#include "bench/support/YesPrompter.h"
#include "crypt/KeyExchangeKeyStore.h"
#include "crypt/KeyFileGenerator.h"
#include "crypt/clsCryptFile.h"
#include "platform/FileDialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// The same pass phrase feeds the cipher runs and rc4KeyHex, so the program and the openssl tool
// encrypt with one key.
const QString kPassPhrase = QStringLiteral("伝票の合言葉");

using benchsupport::kMiB;

QTemporaryDir& folder() {
    return benchsupport::largeFileFolder();
}
QString input(qint64 mib) {
    return benchsupport::largeInput(mib);
}

// The key the cipher derives from the pass phrase, for the openssl tool.
QString rc4KeyHex() {
    // The key is the first 5 bytes of the MD5 of the pass phrase's bytes, padded with 11 zero
    // bytes to 16, which gives 32 hex digits for openssl's -K; with -nosalt, openssl uses it as
    // the raw key and derives nothing.
    const QByteArray hashed = cipher::clsCryptFile::passPhraseBytes(kPassPhrase);
    const QByteArray key =
        QCryptographicHash::hash(hashed, QCryptographicHash::Md5).left(5) + QByteArray(11, '\0');
    return QString::fromLatin1(key.toHex());
}

// Members are built in declaration order, so prompter and keys exist before cCrypt, which is
// constructed from them.
struct Cipher {
    benchsupport::YesPrompter prompter;
    cipher::KeyExchangeKeyStore keys{folder().filePath(QStringLiteral("keyexchange.pem"))};
    cipher::clsCryptFile cCrypt{prompter, keys};

    // Sets both files and the password before every call, so one Cipher can run many times and
    // switch direction.
    bool run(bool encrypt, const QString& in, const QString& out) {
        cCrypt.setInFile(in);
        cCrypt.setOutFile(out);
        cCrypt.setPassword(kPassPhrase);
        return encrypt ? cCrypt.Encrypt() : cCrypt.Decrypt();
    }
};

// The 256 MiB input is made before the loop; deleting the previous output is done with timing
// paused, so only the cipher is measured.
void runCipher(benchmark::State& state, bool encrypt) {
    const QString in = input(256);
    const QString out = folder().filePath(QStringLiteral("out"));
    Cipher cipher;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        if (!cipher.run(encrypt, in, out))
            state.SkipWithError("the cipher failed");
    }
    // Reports throughput as 256 MiB per iteration.
    state.SetBytesProcessed(state.iterations() * 256 * kMiB);
    QFile::remove(out);
}

void BM_Encrypt256MiB(benchmark::State& state) {
    runCipher(state, true);
}
void BM_Decrypt256MiB(benchmark::State& state) {
    runCipher(state, false);
}

void BM_OpensslEnc256MiB(benchmark::State& state) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (tool.isEmpty()) {
        state.SkipWithError("the openssl tool is not installed");
        return;
    }
    const QString in = input(256);
    const QString out = folder().filePath(QStringLiteral("openssl.out"));
    // RC4 lives in OpenSSL 3's legacy provider; the default provider is named too, because naming
    // one provider replaces the implicit default.
    const QStringList arguments{"enc",       "-rc4",    "-nosalt", "-K", rc4KeyHex(), "-provider", "legacy",
                                "-provider", "default", "-in",     in,   "-out",      out};
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        QProcess process;
        process.start(tool, arguments);
        // waitForFinished(-1) waits with no timeout; a nonzero exit code also counts as a failure.
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("openssl failed");
    }
    state.SetBytesProcessed(state.iterations() * 256 * kMiB);
    QFile::remove(out);
}

// The process's peak resident memory during one encryption, and how far it rose
// above what the process held before.
void BM_PeakMemory(benchmark::State& state) {
    // The argument is the input size in MiB, 1 or 256 as registered below.
    const qint64 mib = state.range(0);
    const QString in = input(mib);
    const QString out = folder().filePath(QStringLiteral("out"));
    Cipher cipher;
    cipher.run(true, in, out); // providers loaded before measuring
    long growth = 0;
    long peak = 0;
    for (auto _ : state) {
        QFile::remove(out);
        // Resetting the high-water mark makes VmHWM reflect only this run; if it cannot be reset,
        // the loop stops.
        if (!benchsupport::resetPeakMemory()) {
            state.SkipWithError("cannot reset the peak");
            break;
        }
        const long before = benchsupport::statusKiB("VmRSS:");
        if (!cipher.run(true, in, out))
            state.SkipWithError("the cipher failed");
        peak = benchsupport::statusKiB("VmHWM:");
        // growth keeps the largest rise over the iterations, while peak keeps the last run's
        // value.
        growth = std::max(growth, peak - before);
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peak);
    state.counters["rss_growth_KiB"] = static_cast<double>(growth);
    QFile::remove(out);
}

// Answers every save request with the fixed path and cancels opening a file or choosing a folder.
class FixedSaveDialog : public platform::FileDialogs {
public:
    explicit FixedSaveDialog(QString path) : path_(std::move(path)) {}
    std::optional<QString> openFile(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const platform::FileDialogRequest&) override { return path_; }
    std::optional<QString> chooseFolder(const QString&) override { return std::nullopt; }

private:
    QString path_;
};

// A key file of 10,000 draws, saved in the ordinary temporary folder as a user's would be.
void BM_KeyFileGenerate10000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("key.pkf"));
    benchsupport::YesPrompter prompter;
    FixedSaveDialog dialogs(key);
    cipher::KeyExchangeKeyStore keys(dir.filePath(QStringLiteral("keyexchange.pem")));
    cipher::clsCryptFile cCrypt(prompter, keys);
    cipher::KeyFileGenerator generator(prompter, dialogs, cCrypt, QStringLiteral("キーファイル自動生成"));
    for (auto _ : state) {
        generator.generate(QStringLiteral("10000"));
        // QFileInfo reports 0 for a missing file, so both a missing key file and one under 80,000
        // bytes are errors.
        if (QFileInfo(key).size() < 80000)
            state.SkipWithError("no key file");
    }
}

} // namespace

// Wall-clock time is used because the work is file I/O, and for openssl it runs in a child process
// whose CPU time this process does not count.
BENCHMARK(BM_Encrypt256MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpensslEnc256MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Decrypt256MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyFileGenerate10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// BENCHMARK_MAIN supplies main; no QApplication is created for these benchmarks.
BENCHMARK_MAIN();
