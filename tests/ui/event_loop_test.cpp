// The event loop: event codes, routing to windows and widgets, raising and closing.
#include "toolkit_fixture.h"

namespace {

using EventLoop = ToolkitTest;

// Feeds scripted mouse and keyboard input through the event loop and checks which window or widget
// received it. A test builds its windows, hangs recording handlers on them, gives the input, and
// compares the records after Run has worked through it; Then places checks or further input
// between events. The tests also cover raising and closing windows, the drawing state around
// handlers and the idle hook.
struct Seen {
    int code, x, y, buttons;
};

// A window filled by a canvas that records every event it receives.
struct RecordingDesk {
    Widget* window;
    Widget* canvas;
    std::vector<Seen> seen;
};

// Leaves the window closed, so that the caller can attach its handler before OpenWindow.
RecordingDesk MakeRecordingDesk(ToolkitTest& t, int x = 100, int y = 100) {
    RecordingDesk d;
    d.window = &t.MakeWindow("Desk", 100, 100, 200, 150);
    d.window->x = static_cast<std::int16_t>(x), d.window->y = static_cast<std::int16_t>(y);
    d.canvas = CreateWidget(WidgetKind::Canvas);
    return d;
}

TEST_F(EventLoop, EventCodesReachTheWidgetUnderThePointer) {
    RecordingDesk d = MakeRecordingDesk(*this);
    std::vector<Seen> seen;
    d.canvas->onEvent = [&](Widget&) {
        const ToolkitState& s = Toolkit();
        seen.push_back({s.EventCode, s.EventX, s.EventY, s.EventButtons});
    };
    OpenWindow(*d.window);
    // Canvas origin on the screen: window (100, 100) + client (5, 22).
    MoveTo(140, 150);
    Buttons(platform::LeftButton);
    MoveTo(141, 150);
    Buttons(0);
    Buttons(platform::RightButton);
    Buttons(platform::LeftButton | platform::RightButton);
    Buttons(0);
    Type("a");
    Key(scan::F1, 0);
    Run();

    // Positions are relative to the canvas: 140 - 105 = 35 and 150 - 122 = 28. The button codes
    // here equal 1000 + 10 x buttons before + buttons after, so adding left to a held right gives
    // 1000 + 20 + 3 = 1023. F1 arrives as two events, 0 and then its scan code 59.
    const std::vector<Seen> expected = {
        {256, 35, 28, 0},  {1001, 35, 28, 1}, {257, 36, 28, 1},  {1010, 36, 28, 0},
        {1002, 36, 28, 2}, {1023, 36, 28, 3}, {1030, 36, 28, 0}, {97, 36, 28, 0},
        {0, 36, 28, 0},    {59, 36, 28, 0},
    };
    // Stops the test when the counts differ, since the loop below indexes both lists.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].code, expected[i].code);
        EXPECT_EQ(seen[i].x, expected[i].x);
        EXPECT_EQ(seen[i].y, expected[i].y);
        EXPECT_EQ(seen[i].buttons, expected[i].buttons);
    }
}

TEST_F(EventLoop, ButtonActsWhereverTheReleaseHappens) {
    Widget& win = MakeWindow("Form", 50, 50, 300, 200);
    Widget& button = Make(WidgetKind::Button, "Plot", 10, 10);
    int actions = 0;
    button.onAction = [&](Widget&) { ++actions; };
    OpenWindow(win);
    Press(ScreenX(button, 4), ScreenY(button, 4));
    Then([&] {
        // Held down: the button shows pressed (dark top-left edge).
        EXPECT_EQ(Pixel(ScreenX(button), ScreenY(button, 2)), g().settings.DarkEdgeColor);
        // The window spans 50 to 349 across and 50 to 249 down, so this release is outside both
        // button and window, yet the action must still run.
        MoveTo(500, 400);
        Release();
    });
    Run();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(Pixel(ScreenX(button), ScreenY(button, 2)), g().settings.LightEdgeColor);
}

TEST_F(EventLoop, PressOnALowerWindowRaisesItAndPressesItsButton) {
    Widget& lower = MakeWindow("Lower", 50, 50, 300, 200);
    Widget& button = Make(WidgetKind::Button, "Go", 10, 10);
    int actions = 0;
    button.onAction = [&](Widget&) { ++actions; };
    Widget& upper = MakeWindow("Upper", 200, 100, 300, 200);
    OpenWindow(lower);
    OpenWindow(upper);
    // The click falls left of x = 200, where the upper window begins, so this one click has to
    // raise the lower window and also work its button.
    Click(ScreenX(button, 4), ScreenY(button, 4));
    Run();
    EXPECT_EQ(g().TopWindow, &lower);
    EXPECT_EQ(actions, 1);
}

TEST_F(EventLoop, BothButtonsOrAShiftedPressCloseAClosableTopWindow) {
    struct Case {
        const char* name;
        int shift;
        int buttons;
        bool closable;
        bool closed;
    };
    const Case cases[] = {
        {"both buttons", 0, platform::LeftButton | platform::RightButton, true, true},
        {"shifted left press", platform::LeftShift, platform::LeftButton, true, true},
        {"caps lock left press", platform::CapsLock, platform::LeftButton, true, true},
        {"not closable", 0, platform::LeftButton | platform::RightButton, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        // Stays open below the other window, so that closing that one leaves a top window to
        // compare.
        Widget& keep = MakeWindow("Keep", 300, 300, 200, 100);
        Widget& win = MakeWindow("Win", 50, 50, 200, 100);
        win.closable = c.closable;
        int closedCalls = 0;
        win.onAction = [&](Widget&) { ++closedCalls; };
        OpenWindow(keep);
        OpenWindow(win);
        ShiftState(c.shift);
        Press(150, 120, c.buttons);
        Release();
        ShiftState(0);
        Run();
        EXPECT_EQ(!win.isOpen, c.closed);
        EXPECT_EQ(closedCalls, c.closed ? 1 : 0);
        EXPECT_EQ(g().TopWindow, c.closed ? &keep : &win);
    }
}

TEST_F(EventLoop, KeysOverTheEmptyAreaGoToTheWindow) {
    Widget& win = MakeWindow("Win", 50, 50, 200, 100);
    std::vector<int> codes;
    win.onEvent = [&](Widget&) { codes.push_back(Toolkit().EventCode); };
    OpenWindow(win);
    MoveTo(150, 120);
    Type("x");
    Run();
    // The move is an event of its own and comes first; 256 is its code with no button held.
    EXPECT_EQ(codes, (std::vector<int>{256, 'x'}));
}

TEST_F(EventLoop, ClosingTheLastWindowEndsTheLoop) {
    Widget& win = MakeWindow("Only", 50, 50, 200, 100);
    bool laterEventSeen = false;
    win.onEvent = [&](Widget&) { laterEventSeen = true; };
    Press(150, 120, platform::LeftButton | platform::RightButton);
    Release();
    Then([&] { Type("x"); });  // must not be reached: the loop has ended
    EXPECT_EQ(RunDesktopWith(win), 0);
    EXPECT_FALSE(win.isOpen);
    EXPECT_EQ(g().TopWindow, nullptr);
    EXPECT_FALSE(laterEventSeen);
}

TEST_F(EventLoop, HandlersRunWithACleanDrawingStateInTheTopWindow) {
    Widget& win = MakeWindow("Win", 50, 60, 200, 100);
    Widget& button = Make(WidgetKind::Button, "B", 0, 0);
    raster::ViewPort inside{};
    button.onAction = [&](Widget&) {
        inside = raster::getviewsettings();
        // The handler leaves this mode behind; if it outlived the call, the two draws of the same
        // pixel below would cancel out.
        raster::setwritemode(raster::XorPut);
        raster::setviewport(0, 0, 10, 10, true);
    };
    OpenWindow(win);
    Click(ScreenX(button, 2), ScreenY(button, 2));
    Run();
    // The frame takes 5 pixels on the left, 22 at the top and 4 at the right and bottom: the right
    // edge is 50 + 200 - 1 - 4 = 245.
    EXPECT_EQ(inside.x1, 55);
    EXPECT_EQ(inside.y1, 82);
    EXPECT_EQ(inside.x2, 245);
    EXPECT_EQ(inside.y2, 155);
    // The write mode is back to copy: drawing twice leaves the colour, not the background.
    raster::setviewport(0, 0, raster::getmaxx(), raster::getmaxy(), true);
    raster::putpixel(1, 1, 5);
    raster::putpixel(1, 1, 5);
    EXPECT_EQ(raster::getpixel(1, 1), 5);
}

TEST_F(EventLoop, IdleHookRunsOncePerEvent) {
    Widget& win = MakeWindow("Win", 50, 50, 200, 100);
    int calls = 0;
    g().IdleHook = [&] { ++calls; };
    OpenWindow(win);
    MoveTo(100, 100);
    MoveTo(101, 100);
    Type("ab");
    Run();
    // Two moves and two characters make four events; opening the window adds none.
    EXPECT_EQ(calls, 4);
}

}  // namespace
