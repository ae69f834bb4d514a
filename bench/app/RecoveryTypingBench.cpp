// Typing on the real main window (offscreen) with the recovery copy following the
// slip as in the program: a 60-character line typed key by key at a given pace,
// with or without a stop halfway, then left alone. Reports the copies written per
// stop in typing (one at most is the aim) and the longest a single key took.
#include "app/windows/MainWindow.h"
#include "bench/support/QuietPlatform.h"
#include "bench/support/YesPrompter.h"
#include "files/RecoveryFile.h"
#include "files/SlipRecovery.h"
#include "slip/SlipSession.h"
#include "tests/support/MemorySettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using benchsupport::NoDialogs;
using benchsupport::NoPrinter;
using benchsupport::YesPrompter;

// Lets the program run for a while, as time passes between a user's keys.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Arguments: milliseconds between keys, and the keys typed before each stop.
void BM_TypingALineOfSixty(benchmark::State& state) {
    const int keyGapMs = static_cast<int>(state.range(0));
    const int burst = static_cast<int>(state.range(1));
    YesPrompter prompter;
    testsupport::MemorySettingsStore settings;
    NoDialogs dialogs;
    NoPrinter printer;
    slip::SlipSession session(prompter, settings);
    app::MainWindow window(session, dialogs, printer);
    window.show();
    QTemporaryDir dir;
    files::RecoveryFile file(dir.filePath(QStringLiteral("perido")));
    files::SlipRecovery recovery(session.slip(), session.vars(), file);
    recovery.watch();
    QLineEdit* comment = window.field(slip::SlipField::コメント);
    comment->setFocus();

    double longestKeyMs = 0;
    int stops = 0;
    for (auto _ : state) {
        comment->clear();
        for (int key = 1; key <= 60; ++key) {
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(comment, static_cast<char>('a' + key % 26));
            longestKeyMs = std::max(longestKeyMs, timer.nsecsElapsed() / 1e6);
            if (key % burst == 0) {
                idle(files::SlipRecovery::kPauseMs + 500);
                ++stops;
            } else {
                idle(keyGapMs);
            }
        }
    }
    state.counters["writes"] = recovery.writes();
    state.counters["stops"] = stops;
    state.counters["writes_per_stop"] = static_cast<double>(recovery.writes()) / stops;
    state.counters["longest_key_ms"] = longestKeyMs;
}
BENCHMARK(BM_TypingALineOfSixty)
    ->ArgNames({"key_gap_ms", "keys_per_stop"})
    ->Args({40, 60})
    ->Args({150, 60})
    ->Args({400, 60})
    ->Args({150, 30})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
