// A headless desktop driven by a scripted user: pointer moves, button presses and keys go
// through the same device services as a real user's, and checks run when the program waits.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "platform/raster.h"
#include "platform/speaker.h"
#include "ui/toolkit.h"

namespace scan = platform::scan;

class ToolkitTest : public ::testing::Test {
  public:
    void SetUp() override { Start(); }

    void TearDown() override { platform::SetInputSource(nullptr); }

    // A fresh toolkit on a fresh 640x480 screen; `noMouse` starts the keyboard pointer.
    void Start(bool noMouse = false) {
        ResetToolkit();
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        platform::ResetInputServices();
        platform::SetMouseAbsent(noMouse);
        script_ = std::make_unique<platform::ScriptInput>();
        script_->starved = [this] { Starved(); };
        platform::SetInputSource(script_.get());
        steps_.clear();
        starvedCount_ = 0;
        display_ = platform::OpenHeadlessDisplay();
        platform::SetDisplay(display_.get());
        ASSERT_TRUE(InitGraphics(0, 0));
    }

    // --- The user's actions, queued in order.
    void MoveTo(int x, int y) { script_->Push(platform::PointerMoveEvent(x, y)); }
    void Buttons(int bits) { script_->Push(platform::ButtonsEvent(bits)); }
    void Press(int x, int y, int bits = platform::LeftButton) { MoveTo(x, y), Buttons(bits); }
    void Release() { Buttons(0); }
    void Click(int x, int y, int bits = platform::LeftButton) { Press(x, y, bits), Release(); }
    void Drag(int fromX, int fromY, int toX, int toY) {
        Press(fromX, fromY);
        MoveTo((fromX + toX) / 2, (fromY + toY) / 2);
        MoveTo(toX, toY);
        Release();
    }
    void Key(int scanCode, int character = 0) {
        script_->Push(platform::KeyPressEvent({scanCode, character}));
    }
    // Characters; '\r' is Enter, '\b' Backspace, '\x1b' Escape, '\x12' Ctrl-R.
    void Type(const std::string& text) {
        for (char c : text) {
            int scanCode = c == '\r'   ? scan::Enter
                           : c == '\b' ? scan::Backspace
                           : c == 27   ? scan::Escape
                           : c == ' '  ? scan::Space
                                       : 30;
            Key(scanCode, static_cast<unsigned char>(c));
        }
    }
    void ShiftState(int bits) { script_->Push(platform::ShiftEvent(bits)); }
    // Runs when the program next waits for input with nothing queued; may queue more.
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }

    // Runs the event loop until the script is used up (or the last window closes).
    void Run() { RunEventLoop(); }
    int RunDesktopWith(Widget& first) { return RunDesktop(first); }

    // --- Building widgets.
    Widget& MakeWindow(const std::string& title, int x, int y, int w, int h) {
        Widget& win = *CreateWidget(WidgetKind::Window);
        win.title = title;
        win.x = static_cast<std::int16_t>(x), win.y = static_cast<std::int16_t>(y);
        win.width = static_cast<std::int16_t>(w), win.height = static_cast<std::int16_t>(h);
        return win;
    }
    Widget& Make(WidgetKind kind, const std::string& title, int x, int y) {
        Widget& w = *CreateWidget(kind);
        w.title = title;
        w.x = static_cast<std::int16_t>(x), w.y = static_cast<std::int16_t>(y);
        return w;
    }
    // Screen position of a point of a child widget (its client coordinates plus an offset).
    static int ScreenX(const Widget& w, int dx = 0) { return w.owner->x + 5 + w.x + dx; }
    static int ScreenY(const Widget& w, int dy = 0) { return w.owner->y + 22 + w.y + dy; }

    // --- Looking at the screen, without the arrow.
    int Pixel(int x, int y) {
        std::vector<std::uint8_t> s = Screen();
        raster::Frame f = raster::CurrentFrame();
        return s[static_cast<std::size_t>(y) * f.width + x];
    }
    static int PixelOf(const std::vector<std::uint8_t>& screen, int x, int y) {
        return screen[static_cast<std::size_t>(y) * raster::CurrentFrame().width + x];
    }
    std::vector<std::uint8_t> Screen() {
        bool shown = Pointer().shown;
        HidePointer();
        raster::Frame f = raster::CurrentFrame();
        std::vector<std::uint8_t> pixels(f.pixels,
                                         f.pixels + static_cast<std::size_t>(f.width) * f.height);
        if (shown) ShowPointer();
        return pixels;
    }
    // Number of pixels that differ between two screens.
    static long Differences(const std::vector<std::uint8_t>& a,
                            const std::vector<std::uint8_t>& b) {
        if (a.size() != b.size()) return -1;
        long n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }

    ToolkitState& g() { return Toolkit(); }

  private:
    void Starved() {
        if (!steps_.empty()) {
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
            return;
        }
        Toolkit().QuitRequested = true;
        // A program still reading keys or waiting for a release gets unstuck, and the test fails.
        if (++starvedCount_ > 50) {
            if (starvedCount_ == 51)
                ADD_FAILURE() << "the program kept waiting after the script ended";
            Type("\r");
            Buttons(0);
        }
    }

    std::unique_ptr<platform::ScriptInput> script_;
    std::unique_ptr<platform::Display> display_;
    std::deque<std::function<void()>> steps_;
    int starvedCount_ = 0;
};
