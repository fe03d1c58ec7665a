// The real window under a private X server: what it shows, the scale and the letterbox,
// and the pointer and keys it delivers through the input services.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "child_process.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "support/xvfb_server.h"

namespace platform {
namespace {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The bounding box of everything that is not the black root window.
Box LitArea(int width, int height, const std::vector<std::uint32_t>& pixels) {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<std::size_t>(y) * width + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return Box{};
    return Box{left, top, right - left + 1, bottom - top + 1};
}

// Pumps the window until the check holds. The deadline only bounds a failure: a loaded machine
// may take long for what normally takes milliseconds.
bool Eventually(const std::function<bool()>& check, double seconds = 60.0) {
    double end = Seconds() + seconds;
    while (Seconds() < end) {
        PresentScreen();
        ConsoleKeyWaiting();
        if (check()) return true;
        usleep(20000);
    }
    return false;
}

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
        std::string whyNot;
        ASSERT_TRUE(server.Start(1600, 1200, whyNot)) << whyNot;
        setenv("DISPLAY", server.DisplayName().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // The window library drops a press it reads together with the focus the window takes
        // when it appears; a scripted user presses at once, so every press is let through.
        setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);
        int driver = raster::Detect, mode = 0;
        raster::initgraph(driver, mode, "");
        ASSERT_EQ(raster::graphresult(), raster::grOk);
        display = OpenWindowDisplay(whyNot);
        ASSERT_NE(display, nullptr) << whyNot;
        SetDisplay(display.get());
        input = OpenWindowInput();
        ASSERT_NE(input, nullptr);
        ResetInputServices();
        SetInputSource(input.get());
        MouseReset();
    }

    void TearDown() override {
        SetInputSource(nullptr);
        input.reset();
        EnterTextMode();
        display.reset();
        unsetenv("SDL_MOUSE_FOCUS_CLICKTHROUGH");
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
    }

    void Xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0)
            << arguments;
    }

    // Whether the screen shows the frame at twice its size with its corner at the box.
    bool ShowsFrameAt(Box& found) {
        int width = 0, height = 0;
        std::vector<std::uint32_t> screen;
        if (!server.ReadScreen(width, height, screen)) return false;
        found = LitArea(width, height, screen);
        if (found.width != 1280 || found.height != 960) return false;
        raster::Frame frame = raster::CurrentFrame();
        for (int y = 0; y < found.height; ++y)
            for (int x = 0; x < found.width; ++x) {
                const raster::Rgb& c = frame.palette[frame.pixels[(y / 2) * frame.width + x / 2]];
                std::uint32_t expected =
                    (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
                if (screen[static_cast<std::size_t>(found.y + y) * width + found.x + x] != expected)
                    return false;
            }
        return true;
    }

    XvfbServer server;
    std::unique_ptr<Display> display;
    std::unique_ptr<InputSource> input;
};

TEST_F(RealWindow, ShowsTheFrameScaledAndDeliversPointerAndKeys) {
    using namespace raster;
    setfillstyle(SolidFill, 1);
    bar(0, 0, 639, 479);
    setfillstyle(SolidFill, 4);
    bar(20, 20, 120, 70);
    setcolor(15);
    line(0, 479, 639, 0);
    putpixel(639, 479, 14);

    // 1600 x 1200 leaves room for twice 640 x 480.
    Box window;
    ASSERT_TRUE(Eventually([&] { return ShowsFrameAt(window); }))
        << "the window does not show the frame";

    // A click at screen pixel (100, 50): window pixels divided by the scale.
    Xdotool("mousemove " + std::to_string(window.x + 201) + " " + std::to_string(window.y + 101) +
            " click 1");
    bool pressed = false, released = false;
    int x = -1, y = -1, buttons = 0;
    ASSERT_TRUE(Eventually([&] {
        MouseRead(x, y, buttons);
        if (buttons == LeftButton) pressed = true;
        if (pressed && buttons == 0) released = true;
        return released;
    })) << "no press and release seen";
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    Xdotool("key ctrl+r shift+a Escape");
    ASSERT_TRUE(Eventually([] { return ConsoleKeyWaiting(); }));
    Key key = KeyRead();
    EXPECT_EQ(key.scan, 19);
    EXPECT_EQ(key.character, 18);
    key = KeyRead();
    EXPECT_EQ(key.scan, 30);
    EXPECT_EQ(key.character, 'A');
    key = KeyRead();
    EXPECT_EQ(key.scan, 1);
    EXPECT_EQ(key.character, 27);

    // The lock keys toggle their shift bits; Caps Lock turns letters into capitals.
    Xdotool("key Caps_Lock Scroll_Lock b");
    ASSERT_TRUE(Eventually([] { return ConsoleKeyWaiting(); }));
    EXPECT_EQ(KeyShiftState() & (CapsLock | ScrollLock), CapsLock | ScrollLock);
    EXPECT_EQ(KeyRead().character, 'B');
    Xdotool("key Caps_Lock Scroll_Lock");
    EXPECT_TRUE(Eventually([] { return (KeyShiftState() & (CapsLock | ScrollLock)) == 0; }));

    // A wider and taller window keeps the factor and centres the frame.
    Xdotool("search --name '^BLIV$' windowsize 1400 1000");
    Box moved;
    ASSERT_TRUE(Eventually([&] { return ShowsFrameAt(moved) && moved.x != window.x; }))
        << "the resized window does not letterbox the frame";
    EXPECT_EQ(moved.x, window.x + 60);
    EXPECT_EQ(moved.y, window.y + 20);
}

TEST_F(RealWindow, AScriptDrivesInputWhileTheWindowKeepsPainting) {
    SetInputSource(nullptr);
    input.reset();  // the window's own events are now dropped by each present
    ScriptInput script;
    SetInputSource(&script);
    using namespace raster;
    setfillstyle(SolidFill, 2);
    bar(0, 0, 639, 479);
    Box window;
    ASSERT_TRUE(Eventually([&] { return ShowsFrameAt(window); }));
    Xdotool("mousemove " + std::to_string(window.x + 10) + " " + std::to_string(window.y + 10) +
            " key x");
    script.Push(KeyPressEvent(Key{21, 'y'}));
    // The server sends the window its events in order, so once the resize that follows the
    // key shows, the key has been through the window's event queue.
    Xdotool("search --name '^BLIV$' windowsize 1400 1000");
    Box moved;
    ASSERT_TRUE(Eventually([&] { return ShowsFrameAt(moved) && moved.x != window.x; }))
        << "the window does not follow its resize";
    EXPECT_EQ(KeyRead().character, 'y');
    EXPECT_FALSE(ConsoleKeyWaiting()) << "the key typed into the window must not arrive";
    setfillstyle(SolidFill, 5);
    bar(0, 0, 639, 479);
    EXPECT_TRUE(Eventually([&] { return ShowsFrameAt(window); })) << "the window stopped painting";
}

// In a child of its own, as the program would meet it. Ctrl+Break comes from the keyboard
// and ends the program through the exit routine, which closes the window first. The close
// button's request, posted the way the window system's own would arrive, runs the close
// action and ends with status 0, both when the window's input is read and when a script
// feeds the input and each present drops the window's events.
TEST(WindowBreak, CtrlBreakIsTheUserBreakAndTheCloseButtonAnOrderlyEnd) {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    std::string whyNot;
    ASSERT_TRUE(server.Start(800, 600, whyNot)) << whyNot;
    enum class Way { CtrlBreak, CloseButton, CloseButtonWithScript };
    struct Case {
        const char* what;
        Way way;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {"Ctrl+Break", Way::CtrlBreak, 255, "\nInterrupted by user\n\n"},
        {"close button", Way::CloseButton, 0, "closed\n"},
        {"close button, script input", Way::CloseButtonWithScript, 0, "closed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Way way = c.way;
        ChildResult r = RunInChild([&server, way] {
            setenv("DISPLAY", server.DisplayName().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            int driver = raster::Detect, mode = 0;
            raster::initgraph(driver, mode, "");
            std::string why;
            std::unique_ptr<Display> window = OpenWindowDisplay(why);
            if (window == nullptr) std::_Exit(3);
            SetDisplay(window.get());
            SetCloseAction([] { std::printf("closed\n"); });
            std::unique_ptr<InputSource> keys;
            ScriptInput script;
            if (way == Way::CloseButtonWithScript) {
                SetInputSource(&script);
            } else {
                keys = OpenWindowInput();
                SetInputSource(keys.get());
            }
            PresentScreen();
            if (way == Way::CtrlBreak) {
                // A search fails when a window it walks past vanishes: tried again.
                const double end = Seconds() + 60;
                while (std::system("xdotool search --sync --name '^BLIV$' >/dev/null 2>&1") != 0)
                    if (Seconds() > end) std::_Exit(4);
                if (std::system("xdotool mousemove 400 300 key ctrl+Pause >/dev/null 2>&1") != 0)
                    std::_Exit(5);
            } else {
                SDL_Event close{};
                close.type = SDL_WINDOWEVENT;
                close.window.event = SDL_WINDOWEVENT_CLOSE;
                SDL_PushEvent(&close);
            }
            Eventually([] { return false; });
            std::_Exit(6);  // neither the break nor the close arrived
        });
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.output, c.output);
    }
}

// Saves and restores one environment variable around a test.
class SavedVariable {
  public:
    explicit SavedVariable(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        if (value != nullptr) value_ = value, had_ = true;
    }
    ~SavedVariable() {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string value_;
    bool had_ = false;
};

TEST(WindowDisplay, NoDisplayGivesNoWindowAndAReason) {
    SavedVariable display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    std::string whyNot;
    EXPECT_EQ(OpenWindowDisplay(whyNot), nullptr);
    EXPECT_NE(whyNot, "");
    EXPECT_EQ(OpenWindowInput(), nullptr);

    setenv("DISPLAY", ":9999", 1);  // a server that is not there
    setenv("SDL_VIDEODRIVER", "x11", 1);
    whyNot.clear();
    EXPECT_EQ(OpenWindowDisplay(whyNot), nullptr);
    EXPECT_NE(whyNot, "");
}

}  // namespace
}  // namespace platform
