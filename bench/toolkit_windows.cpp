// The toolkit's costly paths on the headless display: raising a full-screen window over
// three others, dragging a window 100 steps, appending 10,000 characters to a text log.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/memory_budget.h"
#include "ui/toolkit.h"

namespace {

struct Desk {
    std::unique_ptr<platform::Display> display;
    std::unique_ptr<platform::ScriptInput> script;

    // Clears toolkit and input state left by an earlier benchmark, then installs input source and
    // display before InitGraphics().
    Desk() {
        ResetToolkit();
        platform::SetMemoryBudget(platform::DefaultMemoryBudget);
        platform::ResetInputServices();
        platform::SetMouseAbsent(false);
        script = std::make_unique<platform::ScriptInput>();
        // When the scripted events run out, this asks the toolkit to quit, so that RunEventLoop()
        // returns to the benchmark instead of waiting for more input.
        script->starved = [] { Toolkit().QuitRequested = true; };
        platform::SetInputSource(script.get());
        display = platform::OpenHeadlessDisplay();
        platform::SetDisplay(display.get());
        InitGraphics(0, 0);
    }
    // Detaches the script before the member that owns it is destroyed.
    ~Desk() { platform::SetInputSource(nullptr); }

    static Widget& Window(int x, int y, int w, int h) {
        Widget& win = *CreateWidget(WidgetKind::Window);
        win.title = "Window";
        win.x = static_cast<std::int16_t>(x), win.y = static_cast<std::int16_t>(y);
        win.width = static_cast<std::int16_t>(w), win.height = static_cast<std::int16_t>(h);
        CreateWidget(WidgetKind::Button)->title = "Button";
        CreateWidget(WidgetKind::Field)->y = 20;
        return win;
    }
    // Only queues the event; nothing is handled until RunEventLoop() is called.
    void Push(platform::InputEvent::Kind kind, int x, int y, int buttons) {
        platform::InputEvent e;
        e.kind = kind;
        e.x = x, e.y = y, e.buttons = buttons;
        script->Push(e);
    }
};

void BM_RaiseFullScreenWindowOverThree(benchmark::State& state) {
    Desk desk;
    Widget& full = Desk::Window(0, 0, 639, 479);
    OpenWindow(full);
    OpenWindow(Desk::Window(40, 40, 300, 200));
    OpenWindow(Desk::Window(200, 120, 300, 200));
    OpenWindow(Desk::Window(320, 240, 300, 200));
    SendToBack();  // the full-screen window is now at the bottom
    for (auto _ : state) {
        OpenWindow(full);
        // Putting the window back is preparation for the next iteration, so the clock is stopped
        // for it.
        state.PauseTiming();
        SendToBack();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RaiseFullScreenWindowOverThree)->Unit(benchmark::kMicrosecond);

void BM_DragWindow100Steps(benchmark::State& state) {
    Desk desk;
    OpenWindow(Desk::Window(20, 20, 300, 200));
    Widget& moving = Desk::Window(300, 200, 250, 180);
    OpenWindow(moving);
    using Kind = platform::InputEvent::Kind;
    // Alternates between 1 and -1, so the window goes from (300, 200) to (100, 100) and back. It
    // never drifts off the screen, however many iterations run.
    int direction = 1;
    for (auto _ : state) {
        // The pointer takes hold 100 across and 8 down from the window's corner, at (400, 208) the
        // first time.
        int x = moving.x + 100, y = moving.y + 8;
        desk.Push(Kind::PointerMove, x, y, 0);
        desk.Push(Kind::Buttons, 0, 0, platform::LeftButton);
        for (int i = 1; i <= 100; ++i)
            desk.Push(Kind::PointerMove, x - direction * 2 * i, y - direction * i, 0);
        desk.Push(Kind::Buttons, 0, 0, 0);
        const int before = moving.x;
        RunEventLoop();
        // 100 steps of 2 must move the window by exactly 200. If the press had missed, the loop
        // would be timing something other than a drag.
        if (moving.x != before - direction * 200)
            state.SkipWithError("the window did not follow the drag");
        direction = -direction;
    }
}
BENCHMARK(BM_DragWindow100Steps)->Unit(benchmark::kMicrosecond);

void BM_Append10000Characters(benchmark::State& state) {
    Desk desk;
    // Equal to what one iteration appends, 125 * 80 characters, so from the second iteration on a
    // full capacity of text has already gone into the log.
    Toolkit().settings.TextLogCapacity = 10000;
    Widget& window = Desk::Window(20, 20, 600, 440);
    Widget& log = *CreateWidget(WidgetKind::TextLog);
    OpenWindow(window);
    const std::string line = std::string(78, 'x') + "\r\n";  // 125 lines of 80 characters
    for (auto _ : state) {
        for (int i = 0; i < 125; ++i) AppendText(log, line);
    }
    // Items are characters here, so the reported rate is characters per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Append10000Characters)->Unit(benchmark::kMillisecond);

}  // namespace
