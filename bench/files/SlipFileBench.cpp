// Writing and reading one full slip file, as Save and Open do, and refusing
// files far larger than any slip next to it.
#include "files/SlipFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

slip::Slip fullSlip() {
    slip::Slip slip;
    for (int i = 0; i < slip::kSlipFieldCount; ++i)
        slip.setText(static_cast<slip::SlipField>(i), QStringLiteral("株式会社テスト商事 品番%1-ABC").arg(i));
    slip.setTax1(false);
    for (int n = 1; n <= slip::kSlipLineCount; n += 2)
        slip.setCheck(n, true);
    return slip;
}

// The files of the cases, made once per run.
class Fixtures {
public:
    static Fixtures& get() {
        static Fixtures fixtures;
        return fixtures;
    }
    QString slip, random, taggedRandom, taggedEndless;

private:
    Fixtures() {
        slip = dir_.filePath(QStringLiteral("伝票.prf"));
        files::writeSlipFile(slip, fullSlip());
        random = make(QStringLiteral("random.prf"), QByteArray(), true);
        taggedRandom = make(QStringLiteral("tagged-random.prf"), "4.01.0816\r\n", true);
        taggedEndless = make(QStringLiteral("tagged-endless.prf"), "4.01.0816\r\n", false);
    }
    // 300 MB after the head: random bytes, or one line without end.
    QString make(const QString& name, const QByteArray& head, bool random) {
        constexpr qint64 kSize = 300'000'000;
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(head);
        std::mt19937_64 generator(42);
        QByteArray chunk(1 << 20, 'x');
        for (qint64 written = head.size(); written < kSize; written += chunk.size()) {
            if (random) {
                auto* words = reinterpret_cast<std::uint64_t*>(chunk.data());
                for (qsizetype i = 0; i < chunk.size() / 8; ++i)
                    words[i] = generator();
            }
            file.write(chunk.constData(), std::min<qint64>(chunk.size(), kSize - written));
        }
        return path;
    }
    QTemporaryDir dir_{QDir::currentPath() + QStringLiteral("/bench-files-XXXXXX")};
};

// Peak resident memory of one read in a process of its own, forked from this
// one, so that no case masks another.
long peakKiBOfOneRead(const QString& path) {
    const pid_t child = fork();
    if (child == 0) {
        const files::ReadSlipResult result = files::readSlipFile(path);
        _exit(static_cast<int>(result.status));
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return -1;
    return usage.ru_maxrss;
}

void readCase(benchmark::State& state, const QString& path, files::ReadStatus expected) {
    for (auto _ : state) {
        const files::ReadSlipResult result = files::readSlipFile(path);
        benchmark::DoNotOptimize(result.content.texts);
        if (result.status != expected)
            state.SkipWithError("unexpected status");
    }
    state.counters["peak_rss_KiB"] = static_cast<double>(peakKiBOfOneRead(path));
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
}

void BM_writeSlipFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("伝票.prf"));
    const slip::Slip slip = fullSlip();
    for (auto _ : state) {
        const files::WriteSlipResult result = files::writeSlipFile(path, slip);
        if (!result.ok)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_writeSlipFile);

// The reference: opening a real slip.
void BM_readSlipFile(benchmark::State& state) {
    readCase(state, Fixtures::get().slip, files::ReadStatus::Ok);
}
BENCHMARK(BM_readSlipFile)->Unit(benchmark::kMicrosecond);

void BM_refuseRandomBytes(benchmark::State& state) {
    readCase(state, Fixtures::get().random, files::ReadStatus::TagRejected);
}
BENCHMARK(BM_refuseRandomBytes)->Unit(benchmark::kMicrosecond);

void BM_refuseTagThenRandomBytes(benchmark::State& state) {
    readCase(state, Fixtures::get().taggedRandom, files::ReadStatus::BodyRejected);
}
BENCHMARK(BM_refuseTagThenRandomBytes)->Unit(benchmark::kMicrosecond);

// The worst a file can cost: one line without end, read up to the bound.
void BM_refuseTagThenEndlessLine(benchmark::State& state) {
    readCase(state, Fixtures::get().taggedEndless, files::ReadStatus::BodyRejected);
}
BENCHMARK(BM_refuseTagThenEndlessLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
