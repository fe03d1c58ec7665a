// Closing the program's real window (under a private X server) is the user's way to quit:
// the report is closed and the program ends with status 0, as after "quit".
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/command_registry.h"
#include "platform/display.h"
#include "platform/fault_trap.h"
#include "platform/files.h"
#include "report/report_file.h"
#include "session_harness.h"
#include "shell/commands.h"
#include "support/xvfb_server.h"

namespace {

TEST(WindowClose, EndsLikeQuitWithTheReportClosed) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    std::string whyNot;
    ASSERT_TRUE(server.Start(800, 600, whyNot)) << whyNot;
    const std::string display = server.DisplayName();
    SessionResult run = RunForkedInWindow(
        "field \"Netlist File\" \"Filename\" \"memory_cell\"\n"
        "press \"Netlist File\" \"Read\"\n"
        "popup \"Messages\" \"Save in report\"\n"
        "press \"Report File\" \"Open\"\n"
        "menu \"denominator\"\n"
        "log \"after.txt\"\n",
        [display] {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            std::filesystem::copy_file(std::string(BLIV_SOURCE_DIR) + "/examples/memory_cell.net",
                                       "memory_cell.net");
            RegisterAllCommands();
            // The user closes the window while the desktop shows the report open: the
            // request arrives as the window system posts it and the next present takes it.
            ProgramCommands().listDenominator = [](Widget&) {
                SDL_Event close{};
                close.type = SDL_WINDOWEVENT;
                close.window.event = SDL_WINDOWEVENT_CLOSE;
                SDL_PushEvent(&close);
                platform::PresentScreen();
            };
            platform::AddExitHook([] {
                platform::TextWriter state;
                if (state.Create("report-state.txt"))
                    state.Write(ReportIsOpen() ? "open" : "closed");
            });
        });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.File("report-state.txt"), "closed");
    EXPECT_NE(run.File("memory_cell.kvr").find("Reading file memory_cell.net"), std::string::npos)
        << run.File("memory_cell.kvr");
    EXPECT_FALSE(std::filesystem::exists(run.directory + "/after.txt"))
        << "the session went on after the close";
}

}  // namespace
