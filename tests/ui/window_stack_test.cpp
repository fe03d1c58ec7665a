// The window stack: saved areas, raising, lowering, closing, moving, resizing, memory.
#include "toolkit_fixture.h"

namespace {

// Drives the window stack through opening, raising, lowering, closing, dragging and resizing, and
// checks the outcome in the window links, the saved areas and the pixels. Reference opens a list
// of windows in order on a fresh desktop and returns that screen, so an operation is right when
// its result looks as if the windows had been opened in the final order from the start. It
// restarts the toolkit and the display, so a test has to take its own screens before calling it.
// Ring returns the stack for comparison with an expected order. Mouse actions are only queued;
// they take effect once Run starts the event loop.
class WindowStack : public ToolkitTest {
  protected:
    // The screen a fresh desktop shows with only these windows opened in this order.
    std::vector<std::uint8_t> Reference(const std::vector<std::array<int, 4>>& rects) {
        Start();
        // Each entry is x, y, width, height, and the first one ends up at the bottom. Titles are
        // empty, so windows compared with this screen must be untitled too, or their title text
        // would count as a difference.
        for (const auto& r : rects) OpenWindow(MakeWindow("", r[0], r[1], r[2], r[3]));
        return Screen();
    }
    bool InRing(const Widget& w) const {
        const Widget* p = Toolkit().TopWindow;
        if (p == nullptr) return false;
        do {
            if (p == &w) return true;
            p = p->below;
        } while (p != Toolkit().TopWindow);
        return false;
    }
    // The ring top down, checked in both directions.
    std::vector<const Widget*> Ring() const {
        // The links form a closed ring: the bottom window's below link leads back to the top. A
        // single window links to itself, which is why both loops test after the first step.
        std::vector<const Widget*> down, up;
        const Widget* top = Toolkit().TopWindow;
        if (top == nullptr) return down;
        const Widget* p = top;
        do down.push_back(p), p = p->below;
        while (p != top);
        // The window above the top one is the bottom one. Walking up from there and inserting at
        // the front gives top-down order again, so both lists must be equal.
        p = top->above;
        do up.insert(up.begin(), p), p = p->above;
        while (p != top->above);
        EXPECT_EQ(down, up) << "above and below links agree";
        return down;
    }
};

TEST_F(WindowStack, AWindowOverNothingSavesNothingAndLeavesTheDesktopWhenClosed) {
    const std::vector<std::uint8_t> desktop = Screen();
    Widget& a = MakeWindow("A", 100, 100, 200, 150);
    OpenWindow(a);
    EXPECT_EQ(a.savedUnder, nullptr);
    EXPECT_NE(Differences(Screen(), desktop), 0);
    Widget& keep = MakeWindow("Keep", 400, 300, 100, 100);
    OpenWindow(keep);
    // Keep is the top window here, but A ends at x 300 and Keep starts at x 400, so A can go
    // without disturbing Keep's pixels.
    CloseWindow(a);
    CloseWindow(keep);
    EXPECT_EQ(Differences(Screen(), desktop), 0);
}

TEST_F(WindowStack, AnOverlappingWindowSavesTheAreaAndPutsItBack) {
    Widget& a = MakeWindow("A", 100, 100, 200, 150);
    OpenWindow(a);
    const std::vector<std::uint8_t> withA = Screen();
    Widget& b = MakeWindow("B", 200, 150, 250, 200);  // 201 rows: strips of 60, 60, 60, 21
    OpenWindow(b);
    ASSERT_NE(b.savedUnder, nullptr);
    // Extents include both ends, so width 250 means 251 columns and height 200 means 201 rows.
    // Three strips of 60 rows cover 180 of them and the last strip takes the remaining 21, rows 0
    // to 20.
    EXPECT_EQ(b.savedSize, 3 * (static_cast<int>(raster::imagesize(0, 0, 250, 59)) + 4) +
                               static_cast<int>(raster::imagesize(0, 0, 250, 20)) + 10);
    CloseWindow(b);
    EXPECT_EQ(Differences(Screen(), withA), 0);
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&a}));
}

TEST_F(WindowStack, TheWindowFrameHasABevelATitleBarAndGrooves) {
    Widget& w = MakeWindow("Title", 100, 100, 200, 150);
    OpenWindow(w);
    const ToolkitSettings& s = g().settings;
    const std::vector<std::uint8_t> screen = Screen();
    EXPECT_EQ(PixelOf(screen, 100, 150), s.LightEdgeColor) << "left edge";
    // The right edge lies at x + width, 100 + 200 = 300, not one pixel before it.
    EXPECT_EQ(PixelOf(screen, 300, 150), s.DarkEdgeColor) << "right edge";
    EXPECT_EQ(PixelOf(screen, 102, 150), s.FaceColor) << "face";
    EXPECT_EQ(PixelOf(screen, 105, 110), s.DarkEdgeColor) << "title bar, pressed";
    EXPECT_EQ(PixelOf(screen, 107, 110), s.ActiveFaceColor);
    // Grooves at (w - 9, 0): down 4 light, right 5 dark.
    EXPECT_EQ(PixelOf(screen, 291, 102), s.LightEdgeColor);
    EXPECT_EQ(PixelOf(screen, 294, 104), s.DarkEdgeColor);
    // The title, centred: ink somewhere in the middle of the bar.
    long ink = 0;
    // Counts the pixels in the title's colour within 30 columns of the window's middle, x = 200.
    // The exact glyph shapes do not matter to the check.
    for (int x = 170; x < 230; ++x) ink += PixelOf(screen, x, 111) == w.foreColor;
    EXPECT_GT(ink, 0);
    // The client area starts 5 right of and 22 below the window's corner and ends 5 short of its
    // right and bottom edges: 300 - 5 = 295 and 250 - 5 = 245.
    EXPECT_EQ(w.clientViewport.x1, 105);
    EXPECT_EQ(w.clientViewport.y1, 122);
    EXPECT_EQ(w.clientViewport.x2, 295);
    EXPECT_EQ(w.clientViewport.y2, 245);
}

TEST_F(WindowStack, ClosingACoveredWindowLiftsItFirst) {
    Widget& a = MakeWindow("", 100, 100, 200, 150);
    Widget& b = MakeWindow("", 200, 150, 250, 200);
    OpenWindow(a);
    OpenWindow(b);
    int closed = 0;
    // Closing reports through onAction. The count shows that lifting A out from under B does not
    // report a second time, and that B's closing is not reported here.
    a.onAction = [&](Widget& w) {
        ++closed;
        EXPECT_EQ(&w, &a);
    };
    CloseWindow(a);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&b}));
    // B saved part of A when it opened. With A gone that area must be dropped, or closing B later
    // would paint A's remains back.
    EXPECT_EQ(b.savedUnder, nullptr) << "B overlaps nothing now";
    const std::vector<std::uint8_t> after = Screen();
    EXPECT_EQ(Differences(after, Reference({{200, 150, 250, 200}})), 0);
}

TEST_F(WindowStack, RaisingAndLoweringGiveTheSameScreenAsOpeningInThatOrder) {
    const std::vector<std::array<int, 4>> r = {
        {50, 50, 300, 200}, {150, 100, 300, 200}, {250, 150, 300, 200}, {500, 10, 120, 100}};
    Widget& a = MakeWindow("", r[0][0], r[0][1], r[0][2], r[0][3]);
    Widget& b = MakeWindow("", r[1][0], r[1][1], r[1][2], r[1][3]);
    Widget& c = MakeWindow("", r[2][0], r[2][1], r[2][2], r[2][3]);
    Widget& d = MakeWindow("", r[3][0], r[3][1], r[3][2], r[3][3]);
    for (Widget* w : {&a, &b, &c, &d}) OpenWindow(*w);
    // Opening a window that is already open raises it instead of adding it to the ring twice.
    OpenWindow(a);  // a to the front
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&a, &d, &c, &b}));
    std::vector<std::uint8_t> raised = Screen();
    // SendToBack takes no argument; it moves the current top window, which is a at this point.
    SendToBack();  // a to the bottom again
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&d, &c, &b, &a}));
    std::vector<std::uint8_t> lowered = Screen();
    OpenWindow(b);
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&b, &d, &c, &a}));
    std::vector<std::uint8_t> bRaised = Screen();
    // Reference wants bottom to top, the reverse of Ring: the ring a, d, c, b becomes r[1], r[2],
    // r[3], r[0].
    EXPECT_EQ(Differences(raised, Reference({r[1], r[2], r[3], r[0]})), 0);
    EXPECT_EQ(Differences(lowered, Reference({r[0], r[1], r[2], r[3]})), 0);
    EXPECT_EQ(Differences(bRaised, Reference({r[0], r[2], r[3], r[1]})), 0);
}

TEST_F(WindowStack, TheClampKeepsWindowsOnTheScreenAndAtLeastTheirMinimumSize) {
    struct Case {
        int x, y, w, h;
        int ex, ey, ew, eh;
    };
    // On a 640x480 screen the largest valid right and bottom coordinates are 639 and 479. A window
    // at x 600 with width 200 therefore moves to 639 - 200 = 439, and y 450 with height 100 to
    // 379. Sizes are held between 99 and the full 639 by 479, and an oversized window also moves
    // to the origin.
    const Case cases[] = {
        {-20, -5, 200, 100, 0, 0, 200, 100},
        {600, 450, 200, 100, 439, 379, 200, 100},
        {10, 10, 20, 30, 10, 10, 99, 99},
        {10, 10, 2000, 2000, 0, 0, 639, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Start();
        Widget& w = MakeWindow("", c.x, c.y, c.w, c.h);
        OpenWindow(w);
        EXPECT_EQ(w.x, c.ex);
        EXPECT_EQ(w.y, c.ey);
        EXPECT_EQ(w.width, c.ew);
        EXPECT_EQ(w.height, c.eh);
    }
}

TEST_F(WindowStack, WithATinyBudgetOverlappingWindowsBeepAndOthersStillOpen) {
    Widget& a = MakeWindow("A", 50, 50, 200, 150);
    Widget& over = MakeWindow("Over", 100, 100, 200, 150);
    Widget& apart = MakeWindow("Apart", 400, 300, 200, 150);
    OpenWindow(a);
    const std::vector<std::uint8_t> before = Screen();
    // Set after A is open, so only the later windows meet the limit. Over would have to save what
    // it covers of A; Apart touches no window and needs no saved area.
    platform::SetMemoryBudget(3000);
    const int tones = platform::ToneCount();
    OpenWindow(over);
    EXPECT_FALSE(g().MemoryOk);
    EXPECT_FALSE(over.isOpen);
    EXPECT_EQ(platform::ToneCount(), tones + 1);
    EXPECT_EQ(Differences(Screen(), before), 0) << "nothing changed";
    OpenWindow(apart);
    // The flag describes the latest attempt: a successful open sets it back to true after the
    // earlier refusal.
    EXPECT_TRUE(g().MemoryOk);
    EXPECT_TRUE(apart.isOpen);
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&apart, &a}));
}

TEST_F(WindowStack, RaisingWithoutMemoryBeepsAndChangesNothing) {
    Widget& a = MakeWindow("A", 50, 50, 200, 150);
    Widget& b = MakeWindow("B", 100, 100, 200, 150);
    OpenWindow(a);
    OpenWindow(b);
    const std::vector<std::uint8_t> before = Screen();
    // Raising a means taking windows off the screen and putting them back in a new order, with b's
    // overlap saved afresh. The failure must leave order and pixels as they were.
    platform::SetMemoryBudget(5000);
    OpenWindow(a);
    EXPECT_FALSE(g().MemoryOk);
    EXPECT_EQ(Ring(), (std::vector<const Widget*>{&b, &a}));
    EXPECT_EQ(Differences(Screen(), before), 0);
    // A lifted mark left behind by the refused raise would misstate which windows are on the
    // screen.
    EXPECT_FALSE(a.lifted);
    EXPECT_FALSE(b.lifted);
}

TEST_F(WindowStack, AResetGivesBackTheAreasTheOpenWindowsSaved) {
    OpenWindow(MakeWindow("A", 100, 100, 200, 150));
    OpenWindow(MakeWindow("B", 150, 150, 200, 150));
    // Makes sure B really holds a saved area of A; otherwise the check after the reset would prove
    // nothing.
    ASSERT_LT(platform::FreeMemory(), platform::DefaultMemoryBudget);
    ResetToolkit();
    EXPECT_EQ(platform::FreeMemory(), platform::DefaultMemoryBudget);
}

TEST_F(WindowStack, DraggingTheTitleBarMovesTheWindowAndLeavesNoOutline) {
    // Untitled, as the reference windows are.
    Widget& under = MakeWindow("", 50, 50, 200, 150);
    Widget& w = MakeWindow("", 300, 200, 200, 150);
    OpenWindow(under);
    OpenWindow(w);
    Drag(400, 210, 300, 140);  // onto the lower window
    Run();
    // The pointer travels by (-100, -70), and the window's corner follows by the same amount: 300
    // - 100 = 200 and 200 - 70 = 130.
    EXPECT_EQ(w.x, 200);
    EXPECT_EQ(w.y, 130);
    // The window was over nothing before the drag and now overlaps the lower one, so the move
    // itself had to take a saved area.
    EXPECT_NE(w.savedUnder, nullptr);
    EXPECT_EQ(w.clientViewport.x1, 205);
    EXPECT_EQ(w.clientViewport.y1, 152);
    const std::vector<std::uint8_t> dragged = Screen();  // before the reference resets the screen
    EXPECT_EQ(Differences(dragged, Reference({{50, 50, 200, 150}, {200, 130, 200, 150}})), 0);
}

TEST_F(WindowStack, DraggingTheOutlineShowsItInExclusiveOr) {
    Widget& w = MakeWindow("W", 300, 200, 200, 150);
    OpenWindow(w);
    const std::vector<std::uint8_t> before = Screen();
    Press(400, 210);
    MoveTo(350, 180);
    // Runs once the queued moves are used up, while the button is still down, so the outline is on
    // the screen. The release has to be queued from inside the step, because queued earlier it
    // would end the drag before the check.
    Then([&] {
        // Outline at (250, 170)-(450, 320): the paper colour xor what was there.
        EXPECT_EQ(Pixel(260, 170), before[170 * 640 + 260] ^ g().settings.PaperColor);
        Release();
    });
    Run();
    EXPECT_EQ(w.x, 250);
    EXPECT_EQ(w.y, 170);
}

TEST_F(WindowStack, ADragPartlyOffTheScreenIsClampedBack) {
    Widget& w = MakeWindow("", 300, 200, 200, 150);
    OpenWindow(w);
    Drag(400, 210, 600, 470);
    Run();
    // The drag of (200, 260) asks for (500, 460). The clamp brings that to 639 - 200 = 439 and 479
    // - 150 = 329 and keeps the size.
    EXPECT_EQ(w.x, 439);
    EXPECT_EQ(w.y, 329);
    const std::vector<std::uint8_t> dragged = Screen();  // before the reference resets the screen
    EXPECT_EQ(Differences(dragged, Reference({{439, 329, 200, 150}})), 0);
}

TEST_F(WindowStack, ResizingFollowsTheEdgesNearThePointerAndKeepsTheMinimum) {
    struct Case {
        const char* name;
        int px, py, dx, dy;
        int ex, ey, ew, eh;
        bool resizable;
    };
    // The window spans (300, 200) to (500, 350), so a press at (498, 348) is near two edges and
    // one at (498, 270) near the right edge only, where the vertical travel is ignored. At the top
    // left the corner moves and the opposite one stays: x 300 - 20 = 280, width 200 + 20 = 220.
    // Below the minimum, 200 - 180 = 20 becomes 99.
    const Case cases[] = {
        {"bottom right corner", 498, 348, 40, 30, 300, 200, 240, 180, true},
        {"right edge", 498, 270, 40, 30, 300, 200, 240, 150, true},
        {"top left corner", 302, 202, -20, -10, 280, 190, 220, 160, true},
        {"below the minimum", 498, 348, -180, -100, 300, 200, 99, 99, true},
        {"not resizable: the border moves", 498, 270, 40, 30, 340, 230, 200, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Widget& w = MakeWindow("W", 300, 200, 200, 150);
        w.resizable = c.resizable;
        Widget& log = *CreateWidget(WidgetKind::TextLog);
        OpenWindow(w);
        Drag(c.px, c.py, c.px + c.dx, c.py + c.dy);
        Run();
        EXPECT_EQ(w.x, c.ex);
        EXPECT_EQ(w.y, c.ey);
        EXPECT_EQ(w.width, c.ew);
        EXPECT_EQ(w.height, c.eh);
        // The log was given no size of its own; it fills the client width, which is the window's
        // width less 5 on each side.
        EXPECT_EQ(log.width, w.width - 10) << "children are laid out again";
    }
}

TEST_F(WindowStack, ResizingWithoutMemoryIsAllowedOnlyWhenNoNewAreaMustBeTaken) {
    // The lower window A spans (300, 300)-(500, 450); W starts at (300, 50).
    struct Case {
        const char* name;
        int wy, ww, wh;      // W's start: over A or apart from it
        int px, py, tx, ty;  // drag of W's bottom-right corner
        bool allowed, savesAfter;
    };
    // In the first case the drag of (-198, 162) gives 102 by 262, reaching y = 312 and so into A,
    // which starts at 300. In the second W begins over A and shrinks to 202 by 92, still over it.
    // In the third it becomes 202 by 152 and ends at y = 202, clear of A.
    const Case cases[] = {
        // Smaller than before but over A, and W holds no saved area to give back.
        {"no saved area, now over A", 50, 300, 100, 598, 148, 400, 310, false, false},
        // W's own saved area is given back first and covers the smaller one.
        {"saved area, smaller over A", 250, 300, 100, 598, 348, 500, 340, true, true},
        {"over nothing", 50, 300, 100, 598, 148, 500, 200, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Widget& a = MakeWindow("A", 300, 300, 200, 150);
        Widget& w = MakeWindow("W", 300, c.wy, c.ww, c.wh);
        OpenWindow(a);
        OpenWindow(w);
        // Memory runs short with the saved areas still counted.
        const std::size_t fill = platform::FreeMemory() - 1000;
        auto filler = BudgetBuffer<unsigned char>::Allocate(fill, &platform::BudgetAccount());
        const int tones = platform::ToneCount();
        Drag(c.px, c.py, c.tx, c.ty);
        Run();
        // The filler is needed only while the drag is handled, so its share of the budget goes
        // back before the results are checked.
        filler.Release();
        const bool resized = w.width != c.ww || w.height != c.wh;
        EXPECT_EQ(resized, c.allowed);
        // A refused resize beeps exactly once and keeps the old size; an allowed one is silent.
        EXPECT_EQ(platform::ToneCount(), tones + (c.allowed ? 0 : 1));
        EXPECT_EQ(w.savedUnder != nullptr, c.savesAfter);
    }
}

TEST_F(WindowStack, TheFocusWidgetReceivesThePointer) {
    Widget& w = MakeWindow("W", 100, 100, 300, 200);
    Widget& field = Make(WidgetKind::Field, "Name", 10, 20);
    SetFocusWidget();
    OpenWindow(w);
    // The pointer goes to the field's middle: window corner, client offset of 5 and 22, the
    // field's own position, then half its width and 6 down.
    EXPECT_EQ(Pointer().PointerX, 100 + 5 + 10 + field.width / 2);
    EXPECT_EQ(Pointer().PointerY, 100 + 22 + 20 + 6);
    Widget& v = MakeWindow("V", 100, 100, 300, 200);
    v.focusWidget = &v;
    OpenWindow(v);
    // A window that is its own focus widget gets the pointer in its title bar: half the width
    // across, 100 + 150 = 250, and 11 below the top.
    EXPECT_EQ(Pointer().PointerX, 250);
    EXPECT_EQ(Pointer().PointerY, 111);
}

TEST_F(WindowStack, SetTitleRedrawsOneWidgetAndBringsItsWindowForward) {
    Widget& w = MakeWindow("W", 100, 100, 300, 200);
    // Make takes no owner, so the order of creation matters: the label has to be made before the
    // second window to belong to w.
    Widget& label = Make(WidgetKind::Label, "Short", 10, 20);
    Widget& other = MakeWindow("Other", 150, 150, 300, 200);
    OpenWindow(w);
    OpenWindow(other);
    SetTitle(label, "A much longer label");
    EXPECT_EQ(g().TopWindow, &w);
    // A label's width follows its text: 19 characters at 8 pixels each plus 4, or 156.
    EXPECT_EQ(label.width, 8 * 19 + 4);
    SetTitle(w, "Renamed");
    EXPECT_EQ(w.title, "Renamed");
    SetTitle(label, std::string(70, 'x'));
    // Titles are cut to 60 characters, so the last 10 of these 70 are dropped.
    EXPECT_EQ(label.title.size(), 60u);
}

}  // namespace
