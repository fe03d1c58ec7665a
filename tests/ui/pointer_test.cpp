// Graphics start-up and the pointer, with a mouse and with the keyboard alone.
#include "toolkit_fixture.h"

namespace {

using PointerTest = ToolkitTest;

// On a screen of 640 by 480 the centre comes out as (319, 239), because the halves of 639 and 479
// are rounded down. Other tests rely on this starting place.
TEST_F(PointerTest, StartUpCentresThePointerAndPaintsTheDesktop) {
    EXPECT_EQ(Pointer().PointerX, raster::getmaxx() / 2);
    EXPECT_EQ(Pointer().PointerY, raster::getmaxy() / 2);
    EXPECT_FALSE(Pointer().NoMouse);
    EXPECT_FALSE(Pointer().shown);
    EXPECT_EQ(g().TopWindow, nullptr);
    // The desktop: a cross-hatch in the desktop colour over colour 0.
    const std::vector<std::uint8_t> screen = Screen();
    // The two counts must add up to the whole screen, so a single pixel of a third colour fails
    // the test. A visible arrow would do that with its outline of colour 15.
    long hatch = 0, background = 0;
    for (std::uint8_t p : screen) {
        hatch += p == g().settings.DesktopColor;
        background += p == 0;
    }
    EXPECT_GT(hatch, 0);
    EXPECT_GT(background, hatch);
    EXPECT_EQ(hatch + background, static_cast<long>(screen.size()));
}

// Driver number 123 makes the start fail. The first line break must also be the last character,
// which rules out a second line of output.
TEST_F(PointerTest, AFailedStartPrintsTheLibrarysMessage) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InitGraphics(123, 0));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";
}

// Showing the arrow saves the pixels beneath it and hiding puts them back. A second ShowPointer
// must not save again: it would store the arrow's own pixels, and the following HidePointer would
// leave them on the screen.
TEST_F(PointerTest, TheArrowIsDrawnAndItsPixelsPutBack) {
    const std::vector<std::uint8_t> before = Screen();
    MovePointer(100, 100);
    ShowPointer();
    raster::Frame f = raster::CurrentFrame();
    auto at = [&](int x, int y) { return f.pixels[y * f.width + x]; };
    EXPECT_EQ(at(100, 100), 15) << "tip outline";
    EXPECT_EQ(at(103, 102), 0) << "filled inside";
    HidePointer();
    EXPECT_EQ(Differences(Screen(), before), 0);
    // At the screen's corner only the part on the screen is saved and restored.
    MovePointer(raster::getmaxx() - 3, raster::getmaxy() - 2);
    ShowPointer();
    ShowPointer();  // already shown: nothing happens
    HidePointer();
    EXPECT_EQ(Differences(Screen(), before), 0);
    // Positions outside the screen are clamped on each axis separately: -50 becomes 0 and 10000
    // becomes the last row.
    MovePointer(-50, 10000);
    EXPECT_EQ(Pointer().PointerX, 0);
    EXPECT_EQ(Pointer().PointerY, raster::getmaxy());
}

// The move arrives as 256, then the press as 1004 and the release as 1040. A plain press and
// release give 1001 and 1010, as the Enter test below shows.
TEST_F(PointerTest, CapsLockWithAMouseMakesAPressShifted) {
    Widget& win = MakeWindow("W", 50, 50, 300, 200);
    Widget& canvas = *CreateWidget(WidgetKind::Canvas);
    std::vector<int> codes;
    canvas.onEvent = [&](Widget&) { codes.push_back(Toolkit().EventCode); };
    OpenWindow(win);
    MoveTo(100, 100);
    ShiftState(platform::CapsLock);
    Buttons(platform::LeftButton);
    Buttons(0);
    ShiftState(0);
    Run();
    EXPECT_EQ(codes, (std::vector<int>{256, 1004, 1040}));
    EXPECT_TRUE(win.isOpen) << "a shifted press on a canvas goes to the canvas";
}

// Starts the toolkit with the mouse absent, so that keys have to move the pointer and work its
// button.
class KeyboardPointer : public ToolkitTest {
  protected:
    void SetUp() override { Start(/*noMouse=*/true); }
};

// One key stroke yields two events, so a handler that waits for a release also works without a
// mouse.
TEST_F(KeyboardPointer, EnterGivesAPressAndThenARelease) {
    ASSERT_TRUE(Pointer().NoMouse);
    Widget& win = MakeWindow("W", 0, 0, 639, 479);
    Widget& canvas = *CreateWidget(WidgetKind::Canvas);
    std::vector<int> codes;
    canvas.onEvent = [&](Widget&) { codes.push_back(Toolkit().EventCode); };
    OpenWindow(win);
    Type("\r");
    Run();
    EXPECT_EQ(codes, (std::vector<int>{1001, 1010}));
}

// The step starts at 8. Right and Down give (8, 8); Home sets the step to 1, so Left gives (7, 8);
// PgUp sets it to 32, so Up gives (7, -24); PgDn sets it back to 8, so Right ends at (15, -24).
// The three step keys do not move the pointer themselves.
TEST_F(KeyboardPointer, ArrowKeysMoveByTheStepAndHomePgUpPgDnSetIt) {
    Widget& win = MakeWindow("W", 0, 0, 639, 479);
    OpenWindow(win);
    const int x0 = Pointer().PointerX, y0 = Pointer().PointerY;
    struct Case {
        int key;
        int dx, dy;
    };
    const Case cases[] = {
        {scan::Right, 8, 0}, {scan::Down, 8, 8}, {scan::Home, 8, 8},   {scan::Left, 7, 8},
        {scan::PgUp, 7, 8},  {scan::Up, 7, -24}, {scan::PgDn, 7, -24}, {scan::Right, 15, -24},
    };
    for (const Case& c : cases) Key(c.key, 0);
    Run();
    EXPECT_EQ(Pointer().PointerX, x0 + 15);
    EXPECT_EQ(Pointer().PointerY, y0 - 24);
    EXPECT_EQ(Pointer().PointerStep, 8);
}

// The pointer rests at the screen's centre, over the window's empty client area, so characters go
// to the window's own handler. A function key passed on would add codes between 'a' and 'b'.
TEST_F(KeyboardPointer, CharactersPassToTheProgramAndFunctionKeysAreSwallowed) {
    Widget& win = MakeWindow("W", 0, 0, 639, 479);
    std::vector<int> codes;
    win.onEvent = [&](Widget&) { codes.push_back(Toolkit().EventCode); };
    OpenWindow(win);
    Type("a");
    Key(scan::F1, 0);
    Type("b");
    Run();
    EXPECT_EQ(codes, (std::vector<int>{'a', 'b'}));
}

// A key without a character reaches the handler as two events, first 0 and then its scan code. The
// pointer must stay where it is, since the key now belongs to the program.
TEST_F(KeyboardPointer, WithScrollLockEveryKeyGoesToTheProgram) {
    Widget& win = MakeWindow("W", 0, 0, 639, 479);
    std::vector<int> codes;
    win.onEvent = [&](Widget&) { codes.push_back(Toolkit().EventCode); };
    OpenWindow(win);
    const int x0 = Pointer().PointerX;
    ShiftState(platform::ScrollLock);
    Key(scan::Left, 0);
    Run();
    EXPECT_EQ(codes, (std::vector<int>{0, scan::Left}));
    EXPECT_EQ(Pointer().PointerX, x0);
}

TEST_F(KeyboardPointer, EscapeOverTheEmptyAreaClosesTheTopWindow) {
    Widget& bottom = MakeWindow("Bottom", 0, 0, 200, 100);
    Widget& win = MakeWindow("W", 200, 150, 300, 200);
    OpenWindow(bottom);
    OpenWindow(win);  // the pointer (319, 239) lies in its empty client area
    Type("\x1b");
    Run();
    EXPECT_FALSE(win.isOpen);
    EXPECT_TRUE(bottom.isOpen);
}

// The first Enter takes hold of the title bar and the second lets go. In between the pointer moves
// by the default step of 8: two steps right take x from 250 to 266, one step down takes y from 200
// to 208.
TEST_F(KeyboardPointer, ShiftEnterArrowsEnterDragsAWindow) {
    Widget& bottom = MakeWindow("Bottom", 0, 400, 200, 70);
    Widget& win = MakeWindow("W", 250, 200, 150, 100);
    OpenWindow(bottom);
    OpenWindow(win);
    MovePointer(300, 210);  // the title bar
    ShiftState(platform::LeftShift);
    Type("\r");
    Key(scan::Right, 0);
    Key(scan::Right, 0);
    Key(scan::Down, 0);
    Type("\r");
    // Keys and shift changes reach the keyboard buffer together: Shift goes up afterwards.
    Then([&] { ShiftState(0); });
    Run();
    EXPECT_EQ(win.x, 266);
    EXPECT_EQ(win.y, 208);
    EXPECT_TRUE(win.isOpen);
}

}  // namespace

namespace {

// Each display gets roles within its own range: no colour above 3 on four colours and none above 1
// on two. The dark edge, the ink and the desktop pattern are the same on all three, so they are
// checked outside the table.
TEST_F(PointerTest, ColourRolesFitTheDisplay) {
    struct Case {
        const char* name;
        int driver, mode;
        int face, activeFace, lightEdge, paper, overwrite, editText, insert, desktop;
    };
    const Case cases[] = {
        {"16 colours", raster::VGA, 2, 7, 2, 15, 15, 12, 1, 14, 3},
        {"4 colours", raster::CGA, 0, 1, 2, 3, 3, 3, 0, 2, 1},
        {"2 colours", raster::CGA, 4, 0, 1, 1, 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already started graphics once, so the toolkit is reset before each start
        // in another mode.
        ResetToolkit();
        ASSERT_TRUE(InitGraphics(c.driver, c.mode));
        const ToolkitSettings& s = g().settings;
        EXPECT_EQ(s.FaceColor, c.face);
        EXPECT_EQ(s.ActiveFaceColor, c.activeFace);
        EXPECT_EQ(s.LightEdgeColor, c.lightEdge);
        EXPECT_EQ(s.PaperColor, c.paper);
        EXPECT_EQ(s.OverwriteCursorColor, c.overwrite);
        EXPECT_EQ(s.EditTextColor, c.editText);
        EXPECT_EQ(s.InsertCursorColor, c.insert);
        EXPECT_EQ(s.DesktopColor, c.desktop);
        EXPECT_EQ(s.DarkEdgeColor, 0);
        EXPECT_EQ(s.InkColor, 0);
        EXPECT_EQ(s.DesktopPattern, 8);
    }
}

TEST_F(PointerTest, OnTwoColoursFacesAreAHalfDither) {
    ResetToolkit();
    ASSERT_TRUE(InitGraphics(raster::CGA, 4));
    raster::setviewport(0, 0, raster::getmaxx(), raster::getmaxy(), true);
    BevelBox(10, 10, 40, 20, /*pressed=*/true, /*filled=*/true);
    // A pressed face is colour 1 dithered with 0: neighbours differ in both directions.
    for (int y = 12; y < 20; ++y)
        for (int x = 12; x < 40; ++x) {
            // Column and row are packed into one number for the failure message: 12015 means x =
            // 12, y = 15.
            SCOPED_TRACE(x * 1000 + y);
            EXPECT_NE(raster::getpixel(x, y), raster::getpixel(x + 1, y));
            EXPECT_NE(raster::getpixel(x, y), raster::getpixel(x, y + 1));
        }
}

// The setting must be in place before InitGraphics, which otherwise paints the hatch. ResetRaster
// first clears the desktop left by the fixture's own start, so the screen has to be black
// afterwards.
TEST_F(PointerTest, EverySaveUnderLeavesTheDesktopUnpainted) {
    ResetToolkit();
    Toolkit().settings.AlwaysSaveUnder = true;
    raster::ResetRaster();
    ASSERT_TRUE(InitGraphics(0, 0));
    const std::vector<std::uint8_t> screen = Screen();
    for (std::uint8_t p : screen) ASSERT_EQ(p, 0);
    Widget& w = MakeWindow("W", 10, 10, 100, 100);
    OpenWindow(w);
    EXPECT_NE(w.savedUnder, nullptr);
    // A second window stands clear of the first, so W is closed while another window is on top and
    // the area checked below belongs to W alone.
    Widget& keep = MakeWindow("Keep", 300, 300, 100, 100);
    OpenWindow(keep);
    CloseWindow(w);
    const std::vector<std::uint8_t> after = Screen();
    // Both ends are included, because a window of width 100 at column 10 reaches column 110.
    for (int y = 10; y <= 110; ++y)
        for (int x = 10; x <= 110; ++x)
            ASSERT_EQ(PixelOf(after, x, y), 0) << "the saved black area is put back";
}

}  // namespace

namespace {

// Drawing the arrow needs settings of its own, so unusual ones are chosen here to make a forgotten
// restore show up.
TEST_F(PointerTest, TheArrowLeavesTheDrawingSettingsAsTheyWere) {
    raster::setviewport(100, 100, 300, 300, true);
    raster::moveto(7, 9);
    raster::setcolor(5);
    raster::setwritemode(raster::XorPut);
    raster::setfillstyle(raster::XHatchFill, 4);
    MovePointer(150, 150);
    ShowPointer();
    HidePointer();
    EXPECT_EQ(raster::getx(), 7);
    EXPECT_EQ(raster::gety(), 9);
    EXPECT_EQ(raster::getcolor(), 5);
    EXPECT_EQ(raster::getviewsettings().x1, 100);
    // Still exclusive-or: a line drawn twice leaves nothing.
    const std::vector<std::uint8_t> before = Screen();
    // Exclusive-or with colour 5 turns a pixel of 3 into 6 and the second line turns 6 back into
    // 3. In the ordinary write mode the line would stay.
    raster::line(0, 0, 50, 0);
    raster::line(0, 0, 50, 0);
    EXPECT_EQ(Differences(Screen(), before), 0);
}

}  // namespace
