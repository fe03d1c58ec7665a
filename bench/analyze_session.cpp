// What "Analyze" costs in a session beyond the analysis itself: the program run headless on
// a script that reads the 16-phase 496-equation circuit and analyses it, against one that
// only reads it, and the same analysis in-process. The difference of the two sessions less
// the in-process analysis is the desktop's own share (the message log, the listing). Each
// figure is the fastest of its runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/analysis_driver.h"
#include "circuits.h"

extern char** environ;

namespace {

struct Timings {
    double readOnly = 0, analyze = 0, inProcess = 0;  // ms per run
    ~Timings() {
        if (readOnly == 0 || analyze == 0 || inProcess == 0) return;
        std::printf(
            "\n\"Analyze\" in a headless session: %.2f ms (session %.2f ms - read only %.2f ms), "
            "in-process analysis %.2f ms, desktop's share %.2f ms\n",
            analyze - readOnly, analyze, readOnly, inProcess, analyze - readOnly - inProcess);
    }
};
Timings TheTimings;

// A working directory with the circuit and the two scripts.
const std::filesystem::path& Work() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("bliv-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "delay16.net") << circuits::DelayLineText(circuits::SixteenPhaseShape());
        const std::string read =
            "field \"Netlist File\" \"Number of phases\" \"16\"\n"
            "press \"Netlist File\" \"Read\"\n";
        std::ofstream(d / "read.script") << read << "quit\n";
        std::ofstream(d / "analyze.script")
            << read << "press \"Analysis and Sampling Parameters\" \"Analyze\"\nquit\n";
        return d;
    }();
    return dir;
}

struct RemoveWork {
    ~RemoveWork() {
        std::error_code ignored;
        std::filesystem::remove_all(Work(), ignored);
    }
};
RemoveWork TheCleanUp;

// One run of the program; false when it did not end with status 0.
bool RunSession(const char* script) {
    const std::string scriptPath = (Work() / script).string();
    const std::string netlist = (Work() / "delay16.net").string();
    const char* argv[] = {BLIV_BINARY,        "--headless",    "--script",
                          scriptPath.c_str(), netlist.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started =
        posix_spawn(&pid, BLIV_BINARY, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The fastest run: the least disturbed by whatever else the machine does.
void Session(benchmark::State& state, const char* script, double& slot) {
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunSession(script)) {
            state.SkipWithError("the session failed");
            return;
        }
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, elapsed.count());
    }
    slot = fastest;
    state.counters["fastest_ms"] = fastest;
}

void ReadOnlySession(benchmark::State& state) {
    Session(state, "read.script", TheTimings.readOnly);
}
void AnalyzeSession(benchmark::State& state) {
    Session(state, "analyze.script", TheTimings.analyze);
}

void AnalysisInProcess(benchmark::State& state) {
    const auto circuit = circuits::DelayLine(circuits::SixteenPhaseShape());
    AnalysisParameters parameters;
    parameters.estimatedOrder = circuit->complexityOrder;
    MessageSink quiet{[](const std::string&) {}, [](const std::string&) {}};
    PolynomialStore store;
    double fastest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (AnalyseCircuit(*circuit, parameters, store, quiet) != AnalysisFailure::None) {
            state.SkipWithError("analysis failed");
            return;
        }
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, elapsed.count());
    }
    TheTimings.inProcess = fastest;
    state.counters["fastest_ms"] = fastest;
    FreeStore(store);
}

BENCHMARK(ReadOnlySession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(AnalyzeSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(AnalysisInProcess)->Unit(benchmark::kMillisecond);

}  // namespace
