// The authenticated format next to the openssl tool's ChaCha20 on the same 256 MiB
// file (the cipher alone, the key derived beforehand), the key derivation's time
// and memory, and the peak memory of a whole run for 1 MiB and 256 MiB.
#include "bench/support/LargeFiles.h"
#include "bench/support/PeakMemory.h"
#include "crypt/StrongCryptFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>

using cipher::StrongCryptFile;
using cipher::StrongHeader;
using cipher::StrongKey;
using cipher::StrongOutcome;

namespace {

// The passphrase every case derives its key from, taken as UTF-8 bytes so each derivation sees the
// same input.
const QByteArray kSecret = QStringLiteral("伝票の合言葉").toUtf8();

using benchsupport::kMiB;

// The shared folder that holds the sealed copy and each case's output files; the paths below are
// made with its filePath.
QTemporaryDir& folder() {
    return benchsupport::largeFileFolder();
}
// Path of the plain input of the given size in MiB; the cases here ask for 1 and 256.
QString input(qint64 mib) {
    return benchsupport::largeInput(mib);
}

// One file encrypted with the default cost, and its key, made once.
struct Sealed {
    // A fresh header with the default cost; the constructor derives the key from it before
    // encrypting the 256 MiB input.
    StrongHeader header = StrongCryptFile::newHeader();
    StrongKey key;
    QString path = folder().filePath(QStringLiteral("sealed256.pcf"));
    Sealed() {
        StrongCryptFile::deriveKey(kSecret, header, key);
        QFile in(input(256));
        in.open(QIODevice::ReadOnly);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        StrongCryptFile::encryptStream(in, out, header, key);
        QFile written(path);
        written.open(QIODevice::ReadOnly);
        // Reads back the header just written, so header holds what the sealed file carries and
        // decryption can be given it alongside the body alone.
        StrongHeader::read(written.read(StrongHeader::kSize), header);
    }
};

// Built on the first call and kept for the whole run, so the 256 MiB encryption and its derivation
// happen only once.
Sealed& sealed() {
    static Sealed file;
    return file;
}

// File to file, as encrypt() and decrypt() do it after the derivation.
bool runStream(bool encrypt, const QString& in, const QString& out) {
    QFile input(in);
    // QSaveFile writes to a temporary file and replaces out only on commit, so a failed cipher
    // leaves no partial file under that name.
    QSaveFile output(out);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return false;
    Sealed& file = sealed();
    if (encrypt)
        return StrongCryptFile::encryptStream(input, output, StrongCryptFile::newHeader(), file.key) ==
                   StrongOutcome::Done &&
               output.commit();
    // Skips the header the sealed file starts with; decryptStream is given the header held in
    // Sealed and reads only the body.
    input.seek(StrongHeader::kSize);
    return StrongCryptFile::decryptStream(input, output, file.header, file.key) == StrongOutcome::Done &&
           output.commit();
}

void runCipher(benchmark::State& state, bool encrypt) {
    // Encryption reads the plain 256 MiB input and decryption reads the sealed copy of it, so both
    // handle the same amount of data.
    const QString in = encrypt ? input(256) : sealed().path;
    const QString out = folder().filePath(QStringLiteral("out"));
    for (auto _ : state) {
        // Removing the previous output is kept out of the timing, so each iteration measures only
        // opening, the cipher and the commit.
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        if (!runStream(encrypt, in, out))
            state.SkipWithError("the cipher failed");
    }
    // Throughput counts 256 MiB an iteration; with the 5 iterations set below, that is 1280 MiB in
    // all.
    state.SetBytesProcessed(state.iterations() * 256 * kMiB);
    QFile::remove(out);
}

void BM_StrongEncrypt256MiB(benchmark::State& state) {
    // Builds the sealed file before the loop; otherwise the first timed runStream would build it
    // and count a whole derivation and encryption.
    sealed();
    runCipher(state, true);
}
void BM_StrongDecrypt256MiB(benchmark::State& state) {
    runCipher(state, false);
}

// User plus system processor time of terminated children this process has waited for; seconds and
// microseconds are summed apart, e.g. user 1 s 600000 µs and system 0 s 900000 µs give 1 + 1.5 =
// 2.5 s.
double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The reference: openssl enc -chacha20 (the stream cipher without authentication)
// on the same file; its processor time is counted as the child's.
void BM_OpensslChacha20_256MiB(benchmark::State& state) {
    // Looked up on PATH; without it the case is reported as skipped rather than failing the run.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (tool.isEmpty()) {
        state.SkipWithError("the openssl tool is not installed");
        return;
    }
    const QString in = input(256);
    const QString out = folder().filePath(QStringLiteral("openssl.out"));
    // Key and IV are given in hexadecimal, 64 digits for a 32-byte key and 32 for a 16-byte IV, so
    // the tool derives nothing.
    const QStringList arguments{
        "enc", "-chacha20", "-K", QString(64, QLatin1Char('1')), "-iv", QString(32, QLatin1Char('2')), "-in",
        in,    "-out",      out};
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        // Sampled with the timing paused and again after the child ends, so the difference is the
        // processor time of this iteration's child alone.
        const double before = childCpuSeconds();
        state.ResumeTiming();
        QProcess process;
        process.start(tool, arguments);
        // waitForFinished(-1) waits without a time limit; a crash or a non-zero exit marks the
        // case failed.
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            state.SkipWithError("openssl failed");
        state.PauseTiming();
        cpu += childCpuSeconds() - before;
        state.ResumeTiming();
    }
    // kAvgIterations divides the summed milliseconds by the iterations, e.g. 2.0 s over 5 runs
    // reports 400.
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * 256 * kMiB);
    QFile::remove(out);
}

// Argon2id with the cost new files get, and how far it raises the peak memory.
void BM_KeyDerivation(benchmark::State& state) {
    const StrongHeader header = StrongCryptFile::newHeader();
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The high-water mark is reset before the resident size is read, so VmHWM afterwards
        // reflects only this derivation's peak.
        benchsupport::resetPeakMemory();
        const long before = benchsupport::statusKiB("VmRSS:");
        state.ResumeTiming();
        StrongKey key;
        if (StrongCryptFile::deriveKey(kSecret, header, key) != StrongOutcome::Done)
            state.SkipWithError("the derivation failed");
        state.PauseTiming();
        // The largest rise over all iterations is kept, not the last one.
        growth = std::max(growth, benchsupport::statusKiB("VmHWM:") - before);
        state.ResumeTiming();
    }
    // The cost parameters of the header used, reported so the timing can be read against them.
    state.counters["ops_limit"] = header.opsLimit;
    state.counters["mem_limit_KiB"] = header.memLimitKiB;
    state.counters["peak_growth_KiB"] = static_cast<double>(growth);
}

// A whole encryption and decryption from file to file, derivation included: the
// process's peak resident memory and how far it rose above what it held before.
void BM_PeakMemory(benchmark::State& state) {
    const qint64 mib = state.range(0);
    const QString in = input(mib);
    const QString sealedPath = folder().filePath(QStringLiteral("peak.pcf"));
    const QString back = folder().filePath(QStringLiteral("peak.prf"));
    long growth = 0;
    long peak = 0;
    for (auto _ : state) {
        QFile::remove(sealedPath);
        QFile::remove(back);
        // Without a reset the high-water mark could stem from an earlier case, so the loop stops
        // instead of reporting it.
        if (!benchsupport::resetPeakMemory()) {
            state.SkipWithError("cannot reset the peak");
            break;
        }
        const long before = benchsupport::statusKiB("VmRSS:");
        if (StrongCryptFile::encrypt(in, sealedPath, kSecret) != StrongOutcome::Done ||
            StrongCryptFile::decrypt(sealedPath, back, kSecret) != StrongOutcome::Done)
            state.SkipWithError("the cipher failed");
        // peak keeps the last iteration's value, while growth keeps the largest rise across
        // iterations.
        peak = benchsupport::statusKiB("VmHWM:");
        growth = std::max(growth, peak - before);
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peak);
    state.counters["rss_growth_KiB"] = static_cast<double>(growth);
    QFile::remove(sealedPath);
    QFile::remove(back);
}

} // namespace

// Wall-clock time, so waiting on the disk and on the openssl child counts; five iterations each.
BENCHMARK(BM_StrongEncrypt256MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpensslChacha20_256MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StrongDecrypt256MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// Each Arg reaches the case as state.range(0), running it once for 1 MiB and once for 256 MiB.
BENCHMARK(BM_PeakMemory)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
