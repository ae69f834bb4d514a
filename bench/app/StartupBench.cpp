// Time from process start until the program's first window is mapped and the
// process has gone idle (asleep without using CPU time for 10 ms), and its resident memory then; for the
// built program, a minimal Qt Widgets program and a Qt window with a line of Japanese text side by side,
// and for further builds of the program named on the command line (an earlier commit's, say). Needs an X
// display (run_startup_bench.sh starts one).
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

// The CPU time a process has run, in milliseconds: what a start costs however busy the
// machine is, beside the time it took.
double cpuMs(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e6;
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
    double cpu = 0;

    for (auto _ : state) {
        XSync(display, True);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Shown: the first top-level window mapped; a program that ends before is an error.
        bool shown = false;
        while (!shown) {
            while (!shown && XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                shown = event.type == MapNotify && !event.xmap.override_redirect;
            }
            if (!shown && waitpid(pid, nullptr, WNOHANG) == pid) {
                state.SkipWithError((program + " ended without showing a window").c_str());
                XCloseDisplay(display);
                return;
            }
            if (!shown)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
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
        cpu += cpuMs(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    state.counters["rss_KiB"] = static_cast<double>(rss);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    XCloseDisplay(display);
}

void add(const std::string& name, const std::string& program) {
    benchmark::RegisterBenchmark(("BM_Startup/" + name).c_str(),
                                 [program](benchmark::State& state) { startUntilIdle(state, program); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s MINIMAL_WINDOW JAPANESE_WINDOW PERIDO [NAME=PERIDO ...]\n", argv[0]);
        return 2;
    }
    add("MinimalQtWindow", argv[1]);
    add("JapaneseQtWindow", argv[2]);
    add("Perido", argv[3]);
    // Further builds, named for the table: e.g. 7c3e8a1=/tmp/old/build/perido.
    for (int i = 4; i < argc; ++i) {
        const std::string named = argv[i];
        const auto equals = named.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "%s: NAME=PERIDO expected, got %s\n", argv[0], argv[i]);
            return 2;
        }
        add("Perido/" + named.substr(0, equals), named.substr(equals + 1));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
