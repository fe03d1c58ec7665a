// The window under a private virtual X server: the first frame of a real window (the video
// system started, the window made and the 640 x 480 frame shown), and the wake-ups of an
// idle desktop over 10 s (the program run with its window and left alone), counted as the
// context switches of all its threads.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/display.h"
#include "platform/display_sdl.h"
#include "platform/raster.h"
#include "support/xvfb_server.h"

extern char** environ;

namespace {

XvfbServer* Server(std::string& whyNot) {
    static std::unique_ptr<XvfbServer> server;
    static std::string failure;
    if (!server && failure.empty()) {
        auto started = std::make_unique<XvfbServer>();
        if (!XvfbServer::Available()) {
            failure = "Xvfb is not installed";
        } else if (started->Start(1024, 768, failure)) {
            server = std::move(started);
            setenv("DISPLAY", server->DisplayName().c_str(), 1);
        }
    }
    whyNot = failure;
    return server.get();
}

// From nothing to the first frame on the screen, and back.
void FirstFrame(benchmark::State& state) {
    std::string whyNot;
    if (Server(whyNot) == nullptr) {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    for (auto _ : state) {
        int driver = raster::Detect, mode = 0;
        raster::initgraph(driver, mode, "");
        raster::setfillstyle(raster::SolidFill, 1);
        raster::bar(0, 0, 639, 479);
        std::unique_ptr<platform::Display> window = platform::OpenWindowDisplay(whyNot);
        if (window == nullptr) {
            state.SkipWithError(whyNot.c_str());
            raster::closegraph();
            return;
        }
        platform::SetDisplay(window.get());
        platform::PresentScreen();
        state.PauseTiming();
        platform::EnterTextMode();
        window.reset();
        state.ResumeTiming();
    }
}
// The first run of the process pays for loading the video and rendering libraries, as the
// program's start does; the later ones find them loaded.
BENCHMARK(FirstFrame)->Name("FirstFrameOfTheProcess")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FirstFrame)->Name("FirstFrameAgain")->Unit(benchmark::kMillisecond)->Iterations(10);

long ContextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
        }
    }
    return total;
}

// The desktop with its window, idle for 10 s after it has settled.
void IdleDesktopWakeups(benchmark::State& state) {
    std::string whyNot;
    if (Server(whyNot) == nullptr) {
        state.SkipWithError(whyNot.c_str());
        return;
    }
    long wakeups = 0;
    for (auto _ : state) {
        const char* argv[] = {BLIV_BINARY, nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, BLIV_BINARY, nullptr, nullptr, const_cast<char* const*>(argv),
                        environ) != 0) {
            state.SkipWithError("the program cannot be started");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const long before = ContextSwitches(pid);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const long after = ContextSwitches(pid);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (before == 0) {
            state.SkipWithError("the program ended before it was idle");
            return;
        }
        wakeups = after - before;
    }
    state.counters["wakeups_in_10s"] = static_cast<double>(wakeups);
    std::printf("\nIdle desktop: %ld wake-ups in 10 s\n", wakeups);
}
BENCHMARK(IdleDesktopWakeups)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
