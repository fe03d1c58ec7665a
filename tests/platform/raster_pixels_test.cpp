// Pixels, viewports, lines and write modes of the raster library.
#include <cmath>

#include "raster_fixture.h"

using namespace raster;

namespace {

using RasterPixels = RasterScreen;

// Viewport (100, 50)-(199, 149): coordinates are relative to its corner; with clipping on
// nothing lands outside it, with clipping off the rest of the screen is reachable.
TEST_F(RasterPixels, ViewportMovesTheOriginAndClipsAtItsEdges) {
    // The cases sit on both sides of each limit. With clipping off, (539, 429) is screen (639,
    // 479), the last pixel, while (540, 0) is column 640 and already outside.
    struct Case {
        int x, y;  // relative to the viewport
        bool clip;
        bool drawn;
    } cases[] = {
        {0, 0, true, true},      {99, 0, true, true},      {0, 99, true, true},
        {99, 99, true, true},    {-1, 0, true, false},     {0, -1, true, false},
        {100, 50, true, false},  {50, 100, true, false},   {-1, -1, false, true},
        {100, 100, false, true}, {-100, -50, false, true}, {-101, 0, false, false},
        {540, 0, false, false},  {539, 429, false, true},  {0, 430, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") clip " << c.clip);
        cleardevice();
        setviewport(100, 50, 199, 149, c.clip);
        const auto before = Snapshot();
        putpixel(c.x, c.y, 5);
        const int sx = c.x + 100, sy = c.y + 50;
        const bool onScreen = sx >= 0 && sx <= 639 && sy >= 0 && sy <= 479;
        if (c.drawn) {
            // ScreenPixel indexes the pixel array without a range check, so a wrong table entry
            // must stop here.
            ASSERT_TRUE(onScreen);
            EXPECT_EQ(ScreenPixel(sx, sy), 5);
            EXPECT_EQ(getpixel(c.x, c.y), 5) << "getpixel reads relative to the viewport";
        } else {
            // The whole screen is compared because a stray write may land elsewhere: column 640 of
            // one row is stored where column 0 of the next row begins.
            EXPECT_EQ(Snapshot(), before);
        }
    }
}

TEST_F(RasterPixels, InvertedViewportIsRefusedAndKeepsTheOldOne) {
    setviewport(10, 10, 20, 20, true);
    // Each case inverts one axis and leaves the other in order, so both checks are exercised.
    for (auto [x1, y1, x2, y2] : {std::array{30, 0, 20, 10}, std::array{0, 30, 10, 20}}) {
        setviewport(x1, y1, x2, y2, true);
        EXPECT_EQ(graphresult(), grError);
        EXPECT_EQ(getviewsettings().x1, 10);
        EXPECT_EQ(getviewsettings().x2, 20);
    }
}

// A drawing area hanging over the screen edge keeps its origin; drawing is cut at the edge.
TEST_F(RasterPixels, ViewportPastTheScreenEdgeKeepsItsOrigin) {
    setviewport(-10, 470, 700, 520, true);
    EXPECT_EQ(graphresult(), grOk);
    setfillstyle(SolidFill, 2);
    // Columns -10 to 20 leave 21 on the screen and rows 470 to 500 leave 10, hence 21 * 10 pixels.
    bar(0, 0, 30, 30);  // screen (-10, 470)-(20, 500)
    EXPECT_EQ(CountColor(2, 0, 0, 639, 479), 21 * 10);
    EXPECT_EQ(ScreenPixel(20, 479), 2);
    // The origin is still (-10, 470), although that point is off the screen: 649 - 10 = 639 and 9
    // + 470 = 479.
    putpixel(649, 9, 3);
    EXPECT_EQ(ScreenPixel(639, 479), 3);
    line(-100, 5, 900, 5);
    EXPECT_EQ(CountColor(15, 0, 475, 639, 475), 640);
    clearviewport();
    EXPECT_EQ(CountColor(0, 0, 470, 639, 479), 640 * 10);
    outtextxy(600, 0, "MMMMMMMMMMMM");
    EXPECT_GT(CountColor(15, 590, 470, 639, 479), 0);
}

TEST_F(RasterPixels, BarIsClippedToTheViewportAndBarCoordinatesAreRelative) {
    setviewport(100, 50, 199, 149, true);
    setfillstyle(SolidFill, 3);
    // The bar runs from -20 to 10 on both axes. Clipping leaves 0 to 10, which is 11 pixels each
    // way.
    bar(-20, -20, 10, 10);  // only its lower-right part is inside
    EXPECT_EQ(CountColor(3, 0, 0, 639, 479), 11 * 11);
    EXPECT_EQ(ScreenPixel(100, 50), 3);
    EXPECT_EQ(ScreenPixel(110, 60), 3);
    EXPECT_EQ(ScreenPixel(111, 60), 0);
    bar(90, 90, 500, 500);
    EXPECT_EQ(ScreenPixel(199, 149), 3);
    EXPECT_EQ(ScreenPixel(200, 149), 0);
    EXPECT_EQ(ScreenPixel(199, 150), 0);
}

TEST_F(RasterPixels, ColoursAreMaskedToThePalette) {
    Start(HercMono, 0);
    // With two colours the mask is 1, so 15 becomes 1. The four-colour mode below keeps two bits,
    // and 15 becomes 3.
    putpixel(1, 1, 15);  // the pointer's outline colour is 15 whatever the palette
    EXPECT_EQ(getpixel(1, 1), 1);
    Start(CGA, 1);
    setcolor(15);
    line(0, 0, 3, 0);
    EXPECT_EQ(getpixel(2, 0), 3);
}

// A line cut by the viewport shows exactly the pixels the uncut line has there.
TEST_F(RasterPixels, ClippedLinesKeepThePixelsOfTheWholeLine) {
    struct Segment {
        int x1, y1, x2, y2;
    } segments[] = {
        {-300, 20, 900, 200}, {900, 200, -300, 20}, {150, -400, 170, 900},
        {10, 470, 630, -90},  {-50, -50, 700, 530}, {330, 300, 150, 120},
        {0, 135, 639, 135},   {160, 0, 160, 479},   {-30000, 100, 30000, 130},
    };
    // The first segment climbs 0.15 rows per column and enters this viewport at column 120, row
    // 83. Clipping must keep the rounding of the whole line; starting afresh from a rounded entry
    // point could shift later pixels by a row.
    const int vx1 = 120, vy1 = 80, vx2 = 260, vy2 = 190;
    for (const Segment& s : segments) {
        SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2);
        cleardevice();
        setviewport(0, 0, 639, 479, true);
        line(s.x1, s.y1, s.x2, s.y2);
        const auto whole = Snapshot();
        cleardevice();
        setviewport(vx1, vy1, vx2, vy2, true);
        // Coordinates count from the viewport corner, so subtracting it puts the segment on the
        // same screen points as the uncut one.
        line(s.x1 - vx1, s.y1 - vy1, s.x2 - vx1, s.y2 - vy1);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= vx1 && x <= vx2 && y >= vy1 && y <= vy2;
                const int expected = inside ? whole[y * 640 + x] : 0;
                ASSERT_EQ(ScreenPixel(x, y), expected) << "at " << x << "," << y;
            }
    }
}

// Plots pass whatever their transforms give: far-away coordinates draw the visible part.
TEST_F(RasterPixels, CoordinatesNearTheIntLimitsDrawTheVisiblePart) {
    // The horizontal distance is 4000000000, more than a 32-bit int holds, so the line's
    // differences need a wider type.
    line(-2000000000, 0, 2000000000, 479);
    for (int x = 0; x < 640; x += 71) EXPECT_EQ(CountColor(15, x, 0, x, 479), 1) << x;
    cleardevice();
    line(-2147483647, -2147483647, 2147483647, 2147483647);  // the diagonal x = y
    EXPECT_EQ(CountColor(15, 0, 0, 639, 479), 480);
    EXPECT_EQ(ScreenPixel(479, 479), 15);
    cleardevice();
    // A huge circle whose top passes through the middle of the screen.
    const int radius = 100000000;
    circle(320, 240 + radius, radius);
    EXPECT_EQ(ScreenPixel(320, 240), 15);
    for (int x = 0; x < 640; x += 64) {
        // This is how far the arc has dropped below its top at column x. At x = 0 it is about 320
        // * 320 / (2 * 100000000) = 0.0005 rows, so the arc looks flat here. The product is taken
        // in double because radius * radius does not fit an int.
        const double dy =
            double(radius) - std::sqrt(double(radius) * radius - (x - 320.0) * (x - 320.0));
        const int y = 240 + static_cast<int>(std::lround(dy));
        // Three rows are searched, which allows the arc to be one row off, but exactly one of them
        // may be lit.
        EXPECT_EQ(CountColor(15, x, y - 1, x, y + 1), 1) << x;
    }
    circle(0, 0, 2147483647);  // far outside the screen: nothing
    cleardevice();
    circle(0, 0, 2000000000);
    EXPECT_EQ(CountColor(15, 0, 0, 639, 479), 0);
}

TEST_F(RasterPixels, LinesReachBothEndsAndOneRowPerColumn) {
    line(10, 10, 20, 14);
    EXPECT_EQ(ScreenPixel(10, 10), 15);
    EXPECT_EQ(ScreenPixel(20, 14), 15);
    // The line spans 10 columns and 4 rows, so it steps by column and lights one pixel in each, 11
    // with both ends.
    for (int x = 10; x <= 20; ++x) EXPECT_EQ(CountColor(15, x, 0, x, 479), 1) << x;
    EXPECT_EQ(CountColor(15, 0, 0, 639, 479), 11);
}

TEST_F(RasterPixels, CurrentPositionFollowsMovesAndRelativeLines) {
    setviewport(100, 100, 300, 300, true);
    moveto(5, 6);
    EXPECT_EQ(getx(), 5);
    moverel(10, -2);
    EXPECT_EQ(getx(), 15);
    EXPECT_EQ(gety(), 4);
    // Both calls start from the current position and leave it at their end: (15, 4) to (25, 4),
    // then down to (25, 14), which is screen (125, 114).
    lineto(25, 4);
    linerel(0, 10);
    EXPECT_EQ(getx(), 25);
    EXPECT_EQ(gety(), 14);
    EXPECT_EQ(ScreenPixel(115, 104), 15);
    EXPECT_EQ(ScreenPixel(125, 114), 15);
    line(0, 0, 1, 1);  // line leaves the position alone
    EXPECT_EQ(getx(), 25);
    setviewport(0, 0, 10, 10, true);
    EXPECT_EQ(getx(), 0) << "a new viewport starts at its origin";
}

// The dotted style lights every other pixel from the first end, repeating along the line;
// a user pattern repeats every 16 pixels.
TEST_F(RasterPixels, LinePatternsRepeatAlongTheLine) {
    // The pattern is read from its high bit: 0xC000 lights the first two pixels and leaves the
    // next fourteen dark. The fixed styles get 0 and draw their own pattern.
    struct Case {
        int style;
        unsigned pattern;
        const char* first32;  // '#' drawn, '.' not
    } cases[] = {
        {DottedLine, 0, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#."},
        {UserBitLine, 0xF0F0, "####....####....####....####...."},
        {UserBitLine, 0xC000, "##..............##.............."},
        {SolidLine, 0, "################################"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first32);
        for (int direction : {1, -1}) {
            cleardevice();
            setlinestyle(c.style, c.pattern, NormWidth);
            // Leftward lines start at 131, so their first 32 pixels are the same columns, 131 down
            // to 100. The pattern has to start from the line's first end, not from the screen
            // grid.
            const int x0 = direction > 0 ? 100 : 131;
            line(x0, 7, x0 + direction * 40, 7);
            for (int i = 0; i < 32; ++i)
                EXPECT_EQ(ScreenPixel(x0 + direction * i, 7) != 0, c.first32[i] == '#')
                    << "pixel " << i << " direction " << direction;
        }
    }
    // Vertical lines follow the same pattern.
    cleardevice();
    setlinestyle(DottedLine, 0, NormWidth);
    // Of the ten pixels in rows 0 to 9 the even ones are lit, which makes 5.
    line(5, 0, 5, 9);
    EXPECT_EQ(CountColor(15, 0, 0, 639, 479), 5);
    EXPECT_EQ(ScreenPixel(5, 8), 15);
}

TEST_F(RasterPixels, ThickLinesAreThreePixelsWide) {
    setlinestyle(SolidLine, 0, ThickWidth);
    line(10, 20, 30, 20);
    EXPECT_EQ(CountColor(15, 20, 0, 20, 479), 3);
    line(50, 10, 50, 30);
    // Row 20 crosses the first line lengthwise, 21 pixels from 10 to 30, and the second across its
    // width of 3.
    EXPECT_EQ(CountColor(15, 0, 20, 639, 20), 21 + 3);
}

// Rubber bands and cursors: drawing twice in exclusive-or mode leaves the screen as it was.
TEST_F(RasterPixels, ExclusiveOrTwiceRestoresTheScreen) {
    // The flat, thin and two-row rectangles are where edges meet or coincide. An edge drawn twice
    // in one call would cancel itself, and the check for a changed screen would fail.
    struct Shape {
        const char* name;
        void (*draw)();
    } shapes[] = {
        {"rectangle", [] { rectangle(30, 40, 200, 150); }},
        {"flat rectangle", [] { rectangle(30, 40, 200, 40); }},
        {"thin rectangle", [] { rectangle(30, 40, 30, 90); }},
        {"two-row rectangle", [] { rectangle(30, 40, 90, 41); }},
        {"line", [] { line(-20, 300, 700, 10); }},
        {"dotted line",
         [] {
             setlinestyle(DottedLine, 0, NormWidth);
             line(0, 5, 300, 200);
             // The line style outlives the call, so it is set back before the shapes that follow.
             setlinestyle(SolidLine, 0, NormWidth);
         }},
        {"lineto",
         [] {
             // lineto moves the current position. Without this the second drawing would start at
             // (100, 50) and could not erase the first.
             moveto(10, 10);
             lineto(100, 50);
         }},
        {"linerel",
         [] {
             moveto(10, 10);
             linerel(0, 100);
         }},
    };
    setviewport(20, 20, 400, 300, true);
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        Scribble();
        const auto before = Snapshot();
        setcolor(6);
        setwritemode(XorPut);
        s.draw();
        EXPECT_NE(Snapshot(), before);
        s.draw();
        EXPECT_EQ(Snapshot(), before);
        setwritemode(CopyPut);
    }
}

TEST_F(RasterPixels, ExclusiveOrRectangleShowsEveryCorner) {
    setcolor(9);
    setwritemode(XorPut);
    rectangle(10, 10, 20, 20);
    for (auto [x, y] : {std::pair{10, 10}, {20, 10}, {10, 20}, {20, 20}})
        EXPECT_EQ(ScreenPixel(x, y), 9) << x << "," << y;
    // An 11 by 11 outline has 4 * 10 = 40 pixels. Corners belong to two edges but must be drawn
    // once, since a second exclusive-or would turn them off.
    EXPECT_EQ(CountColor(9, 0, 0, 639, 479), 40);
}

TEST_F(RasterPixels, ClearDeviceBlanksTheScreenAndClearViewportOnlyItsArea) {
    Scribble();
    setviewport(10, 10, 19, 19, true);
    clearviewport();
    EXPECT_EQ(CountColor(0, 10, 10, 19, 19), 100);
    // The rows above the viewport must still hold some colour from Scribble, which shows that
    // clearviewport left them alone.
    EXPECT_NE(CountColor(0, 0, 0, 639, 9), 640 * 10);
    cleardevice();
    EXPECT_EQ(CountColor(0, 0, 0, 639, 479), 640 * 480);
}

}  // namespace
