// Time from process start until the program's first window is mapped and the
// process has gone idle (asleep without using CPU time for 10 ms), and its resident memory then; for the
// built program and for a minimal Qt Widgets program side by side. Needs an X display (run_startup_bench.sh
// starts one).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string g_perido;
std::string g_minimal;

// utime + stime and the state letter of a process.
bool cpuTicks(pid_t pid, long& ticks, char& state) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    fields >> state;
    long utime = 0, stime = 0;
    for (int i = 4; i <= 15; ++i) {
        fields >> field;
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    ticks = utime + stime;
    return true;
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void startUntilIdle(benchmark::State& state, const std::string& program) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display");
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    char runtime[] = "/tmp/perido-bench-XXXXXX";
    mkdtemp(runtime);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    setenv("XDG_CONFIG_HOME", runtime, 1);
    long rss = 0;

    for (auto _ : state) {
        XSync(display, True);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Shown: the first top-level window mapped.
        for (;;) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect)
                break;
        }
        // Idle: asleep, with no CPU time used, for 10 ms in a row; timed from the
        // first moment of that stretch.
        auto quietSince = std::chrono::steady_clock::now();
        long before = -1, now = 0;
        char letter = 'R';
        int quietPolls = 0;
        while (quietPolls < 10) {
            cpuTicks(pid, now, letter);
            if (letter == 'S' && now == before) {
                ++quietPolls;
            } else {
                quietPolls = 0;
                quietSince = std::chrono::steady_clock::now();
            }
            before = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto idle = quietSince;
        state.SetIterationTime(std::chrono::duration<double>(idle - start).count());
        rss = residentKiB(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    state.counters["rss_KiB"] = static_cast<double>(rss);
    XCloseDisplay(display);
}

void BM_StartupPerido(benchmark::State& state) {
    startUntilIdle(state, g_perido);
}
void BM_StartupMinimalQtWindow(benchmark::State& state) {
    startUntilIdle(state, g_minimal);
}

} // namespace

BENCHMARK(BM_StartupMinimalQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupPerido)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PERIDO MINIMAL_WINDOW\n", argv[0]);
        return 2;
    }
    g_perido = argv[1];
    g_minimal = argv[2];
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
