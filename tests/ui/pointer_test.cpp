// Graphics start-up and the pointer, with a mouse and with the keyboard alone.
#include "toolkit_fixture.h"

namespace {

using PointerTest = ToolkitTest;

TEST_F(PointerTest, StartUpCentresThePointerAndPaintsTheDesktop) {
    EXPECT_EQ(Pointer().PointerX, raster::getmaxx() / 2);
    EXPECT_EQ(Pointer().PointerY, raster::getmaxy() / 2);
    EXPECT_FALSE(Pointer().NoMouse);
    EXPECT_FALSE(Pointer().shown);
    EXPECT_EQ(g().TopWindow, nullptr);
    // The desktop: a cross-hatch in the desktop colour over colour 0.
    const std::vector<std::uint8_t> screen = Screen();
    long hatch = 0, background = 0;
    for (std::uint8_t p : screen) {
        hatch += p == g().settings.DesktopColor;
        background += p == 0;
    }
    EXPECT_GT(hatch, 0);
    EXPECT_GT(background, hatch);
    EXPECT_EQ(hatch + background, static_cast<long>(screen.size()));
}

TEST_F(PointerTest, AFailedStartPrintsTheLibrarysMessage) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(InitGraphics(123, 0));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";
}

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
    MovePointer(-50, 10000);
    EXPECT_EQ(Pointer().PointerX, 0);
    EXPECT_EQ(Pointer().PointerY, raster::getmaxy());
}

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

class KeyboardPointer : public ToolkitTest {
protected:
    void SetUp() override { Start(/*noMouse=*/true); }
};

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

TEST_F(KeyboardPointer, ArrowKeysMoveByTheStepAndHomePgUpPgDnSetIt) {
    Widget& win = MakeWindow("W", 0, 0, 639, 479);
    OpenWindow(win);
    const int x0 = Pointer().PointerX, y0 = Pointer().PointerY;
    struct Case {
        int key;
        int dx, dy;
    };
    const Case cases[] = {
        {scan::Right, 8, 0},  {scan::Down, 8, 8},  {scan::Home, 8, 8},   {scan::Left, 7, 8},
        {scan::PgUp, 7, 8},   {scan::Up, 7, -24},  {scan::PgDn, 7, -24}, {scan::Right, 15, -24},
    };
    for (const Case& c : cases) Key(c.key, 0);
    Run();
    EXPECT_EQ(Pointer().PointerX, x0 + 15);
    EXPECT_EQ(Pointer().PointerY, y0 - 24);
    EXPECT_EQ(Pointer().PointerStep, 8);
}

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
