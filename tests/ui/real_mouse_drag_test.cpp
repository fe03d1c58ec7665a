// A real mouse in a real window: Xvfb, the SDL window display and xdotool drag a window, and
// the screen afterwards equals a desktop drawn with the window at its new place.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "platform/raster.h"
#include "support/xvfb_server.h"
#include "ui/toolkit.h"

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

class RealMouse : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbServer::Available() || std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "Xvfb or xdotool missing";
        std::string whyNot;
        ASSERT_TRUE(server_.Start(800, 600, whyNot)) << whyNot;
        display_ = server_.DisplayName();
    }

    static std::vector<std::uint8_t> ScreenWithoutArrow() {
        HidePointer();
        raster::Frame f = raster::CurrentFrame();
        return {f.pixels, f.pixels + static_cast<std::size_t>(f.width) * f.height};
    }

    // Two windows of the desktop: `back` at rest, `moving` where it stands.
    static Widget& OpenDesk(int x, int y) {
        Widget& back = *CreateWidget(WidgetKind::Window);
        back.title = "Back";
        back.x = 20, back.y = 20, back.width = 250, back.height = 200;
        CreateWidget(WidgetKind::Button)->title = "Button";
        Widget& moving = *CreateWidget(WidgetKind::Window);
        moving.title = "Drag me";
        moving.x = static_cast<std::int16_t>(x), moving.y = static_cast<std::int16_t>(y);
        moving.width = 200, moving.height = 150;
        OpenWindow(back);
        OpenWindow(moving);
        return moving;
    }

    // The server picks a free display itself, so window tests running side by side never
    // share one.
    XvfbServer server_;
    std::string display_;
};

TEST_F(RealMouse, DraggingATitleBarMovesTheWindowOnTheRealScreen) {
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The window library drops a press it reads together with the focus the window takes
    // when it appears; a scripted user presses at once, so every press is let through.
    setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);
    ResetToolkit();
    platform::SetMemoryBudget(platform::DefaultMemoryBudget);
    platform::ResetInputServices();
    platform::SetMouseAbsent(false);
    std::string whyNot;
    std::unique_ptr<platform::Display> window = platform::OpenWindowDisplay(whyNot);
    ASSERT_NE(window, nullptr) << whyNot;
    platform::SetDisplay(window.get());
    std::unique_ptr<platform::InputSource> input = platform::OpenWindowInput();
    ASSERT_NE(input, nullptr);
    platform::SetInputSource(input.get());
    ASSERT_TRUE(InitGraphics(0, 0));
    Widget& moving = OpenDesk(300, 150);

    // The user, once the window is shown: press on the title bar, drag up and left in steps,
    // release, move away. No pauses are needed: the window receives the events in order and
    // the input services hand the program every press and every move one by one. A search
    // fails when a window it walks past vanishes (the window system's own, while the program
    // starts), so it is tried again.
    const std::string script =
        "for i in $(seq 100); do id=$(xdotool search --sync --onlyvisible --name '^BLIV$' "
        "2>/dev/null | head -1); "
        "[ -n \"$id\" ] && break; done; [ -n \"$id\" ] || exit 3; "
        "xdotool mousemove --window $id 400 160 mousedown 1 "
        "mousemove --window $id 380 150 mousemove --window $id 340 130 "
        "mousemove --window $id 300 120 mousemove --window $id 250 110 mouseup 1 "
        "mousemove --window $id 600 460 mousemove --window $id 5 470";
    pid_t user = Spawn({"bash", "-c", script});
    ASSERT_GT(user, 0);

    // Bounds a failure only: a user that fails, or a drag that never ends, would otherwise
    // leave the program waiting for input.
    std::atomic<bool> finished{false};
    int status = 0;
    bool reaped = false;
    std::thread watchdog([&] {
        auto giveUp = [this](const char* why) {
            std::fprintf(stderr, "%s\n", why);
            server_.Stop();
            std::_Exit(1);
        };
        for (int i = 0; i < 1200 && !finished; ++i) {
            if (!reaped && waitpid(user, &status, WNOHANG) == user) {
                reaped = true;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    giveUp("the scripted mouse failed");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!finished) giveUp("the scripted mouse never finished the drag");
    });
    // The move to the far corner after the release ends the run.
    Toolkit().IdleHook = [&] {
        if (Toolkit().EventCode == 256 && Pointer().PointerX < 20) Toolkit().QuitRequested = true;
    };
    RunEventLoop();
    finished = true;
    watchdog.join();
    if (!reaped) waitpid(user, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "xdotool script status " << status;

    EXPECT_EQ(moving.x, 150);
    EXPECT_EQ(moving.y, 100);
    const std::vector<std::uint8_t> shown = ScreenWithoutArrow();

    // The same desktop drawn directly with the window at its new place: no outline is left.
    ResetToolkit();
    platform::SetInputSource(nullptr);
    ASSERT_TRUE(InitGraphics(0, 0));
    OpenDesk(150, 100);
    const std::vector<std::uint8_t> expected = ScreenWithoutArrow();
    long differences = 0;
    for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i)
        differences += shown[i] != expected[i];
    EXPECT_EQ(differences, 0);
    platform::EnterTextMode();
}

}  // namespace
