// The X server ending under the program's real window: the program ends at once with the
// display named, "Graphics driver not found" and status 1, whether it waits for events on an
// idle desktop or draws for a script; nothing on standard error (a sanitizer's report of a
// double free would be there) and no spinning (the wait for its end would run out).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/xvfb_server.h"

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t StartInWindow(const std::vector<std::string>& args, const std::string& display,
                    const std::string& directory) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const int out = open((directory + "/.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((directory + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Polls a state of the run until it holds or the child has ended; false when it never held.
bool WaitFor(pid_t child, const std::function<bool()>& state) {
    for (int attempt = 0; attempt < 6000; ++attempt) {
        if (state()) return true;
        siginfo_t ended{};
        if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == child)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct LostCase {
    const char* what;
    std::string script;  // empty: the desktop alone, waiting for the user
};

TEST(DisplayLost, TheProgramEndsAtOnceWithTheDisplayNamed) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    std::string busy = "screenshot \"shown.png\"\n";
    for (int i = 0; i < 20000; ++i)
        busy += "field \"Netlist File\" \"Filename\" \"name" + std::to_string(i) + "\"\n";
    const LostCase cases[] = {{"idle desktop", ""}, {"drawing for a script", busy}};
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.what);
        XvfbServer server;
        std::string whyNot;
        ASSERT_TRUE(server.Start(800, 600, whyNot)) << whyNot;
        char pattern[] = "/tmp/bliv_display_lost_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string directory = pattern;
        std::vector<std::string> args{BLIV_BINARY};
        if (!c.script.empty()) {
            std::ofstream(directory + "/session.script") << c.script;
            args.insert(args.end(), {"--script", "session.script"});
        }
        const pid_t child = StartInWindow(args, server.DisplayName(), directory);
        ASSERT_GT(child, 0);
        // The window is up once the desktop shows on the server's screen (or the script's
        // first screenshot is written).
        const bool shown = WaitFor(child, [&] {
            if (!c.script.empty()) return std::filesystem::exists(directory + "/shown.png");
            int width = 0, height = 0;
            std::vector<std::uint32_t> pixels;
            if (!server.ReadScreen(width, height, pixels)) return false;
            for (std::uint32_t p : pixels)
                if (p != 0) return true;
            return false;
        });
        EXPECT_TRUE(shown) << FileText(directory + "/.stdout") << FileText(directory + "/.stderr");
        const std::string display = server.DisplayName();
        const auto killed = std::chrono::steady_clock::now();
        server.Stop();
        WaitFor(child, [] { return false; });
        int status = 0;
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended != child) {  // still running: spinning or waiting on the dead connection
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program went on after its display was gone";
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
        std::cout << c.what << ": ended " << seconds * 1000 << " ms after the server was stopped\n";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(FileText(directory + "/.stdout"),
                  "\nThe display " + display +
                      " is lost: its connection broke\n\nGraphics driver not found\n\n");
        EXPECT_EQ(FileText(directory + "/.stderr"), "");
        std::filesystem::remove_all(directory);
    }
}

}  // namespace
