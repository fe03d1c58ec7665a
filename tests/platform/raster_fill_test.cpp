// Fill styles, bars, polygons and flood fills of the raster library.
#include "raster_fixture.h"

using namespace raster;

namespace {

using RasterFill = RasterScreen;

// Patterns are aligned to the screen: pixel (x, y) takes bit 7 - x mod 8 of row y mod 8.
TEST_F(RasterFill, PatternsAreLaidOnTheScreenGrid) {
    const std::uint8_t dither[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const std::uint8_t corner[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        const std::uint8_t* pattern;  // nullptr: a fixed style
        int style;
    } cases[] = {
        {"two-colour dither", dither, UserFill},
        {"one dot per cell", corner, UserFill},
        {"solid", nullptr, SolidFill},
        {"empty", nullptr, EmptyFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scribble();
        setviewport(13, 7, 300, 200, true);  // the viewport does not shift the pattern
        if (c.pattern)
            setfillpattern(c.pattern, 4);
        else
            setfillstyle(c.style, 4);
        bar(0, 0, 40, 30);
        for (int y = 7; y <= 37; ++y)
            for (int x = 13; x <= 53; ++x) {
                bool bit = c.style == SolidFill;
                if (c.pattern) bit = (c.pattern[y % 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(ScreenPixel(x, y), bit ? 4 : 0) << x << "," << y;
            }
    }
}

TEST_F(RasterFill, TwoColourDitherAlternatesPixels) {
    Start(HercMono, 0);
    const std::uint8_t dither[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    setfillpattern(dither, 1);
    bar(0, 0, 719, 347);
    EXPECT_EQ(CountColor(1, 0, 0, 719, 347), 720 * 348 / 2);
    EXPECT_EQ(ScreenPixel(0, 0), 1);
    EXPECT_EQ(ScreenPixel(1, 0), 0);
    EXPECT_EQ(ScreenPixel(0, 1), 0);
    EXPECT_EQ(ScreenPixel(1, 1), 1);
}

TEST_F(RasterFill, CrossHatchMixesBothColoursInEveryCell) {
    setfillstyle(XHatchFill, 2);
    bar(0, 0, 7, 7);
    const int ink = CountColor(2, 0, 0, 7, 7);
    EXPECT_GT(ink, 8);
    EXPECT_LT(ink, 56);
    EXPECT_EQ(ink + CountColor(0, 0, 0, 7, 7), 64);
}

TEST_F(RasterFill, BarCornersMayComeInAnyOrder) {
    setfillstyle(SolidFill, 5);
    bar(30, 20, 10, 5);
    EXPECT_EQ(CountColor(5, 0, 0, 639, 479), 21 * 16);
    EXPECT_EQ(ScreenPixel(10, 5), 5);
    EXPECT_EQ(ScreenPixel(30, 20), 5);
}

TEST_F(RasterFill, Bar3dWithoutDepthIsAFilledRectangleOutlinedInThePen) {
    setfillstyle(SolidFill, 2);
    setcolor(14);
    bar3d(10, 10, 50, 30, 0, true);
    EXPECT_EQ(CountColor(14, 0, 0, 639, 479), 2 * 41 + 2 * 19);
    EXPECT_EQ(CountColor(2, 11, 11, 49, 29), 39 * 19);
    EXPECT_EQ(ScreenPixel(10, 10), 14);
    EXPECT_EQ(ScreenPixel(50, 30), 14);
    EXPECT_EQ(ScreenPixel(51, 30), 0);
}

TEST_F(RasterFill, FloodFillStopsAtTheBorderColour) {
    setcolor(3);
    rectangle(100, 100, 200, 150);
    putpixel(150, 125, 7);  // another colour inside does not stop the fill
    setfillstyle(SolidFill, 9);
    floodfill(120, 120, 3);
    EXPECT_EQ(CountColor(9, 0, 0, 639, 479), 99 * 49);
    EXPECT_EQ(ScreenPixel(150, 125), 9);
    EXPECT_EQ(ScreenPixel(99, 120), 0);
    EXPECT_EQ(ScreenPixel(100, 120), 3);
}

TEST_F(RasterFill, FloodFillWithAPatternOfTheBorderColourDoesNotLeak) {
    setcolor(3);
    rectangle(100, 100, 140, 140);
    setfillstyle(XHatchFill, 3);  // the fill writes the border colour itself
    floodfill(120, 120, 3);
    EXPECT_EQ(CountColor(0, 0, 0, 639, 99), 640 * 100);
    EXPECT_GT(CountColor(3, 101, 101, 139, 139), 0);
}

TEST_F(RasterFill, FloodFillStaysInsideTheViewport) {
    setviewport(50, 50, 99, 99, true);
    setfillstyle(SolidFill, 6);
    floodfill(10, 10, 15);  // no border at all: the viewport bounds it
    EXPECT_EQ(CountColor(6, 0, 0, 639, 479), 50 * 50);
    floodfill(200, 200, 15);  // a seed outside the viewport fills nothing
    EXPECT_EQ(CountColor(6, 0, 0, 639, 479), 50 * 50);
}

TEST_F(RasterFill, FillPolyFillsTheInsideAndOutlinesInThePen) {
    // The pointer arrow: outline 15, fill 0, here on a coloured ground.
    setfillstyle(SolidFill, 4);
    bar(0, 0, 50, 50);
    const int arrow[] = {0, 0, 9, 0, 7, 2, 9, 4, 4, 9, 2, 7, 0, 9};
    setviewport(20, 20, 639, 479, true);
    setcolor(15);
    setfillstyle(SolidFill, 0);
    fillpoly(7, arrow);
    EXPECT_EQ(ScreenPixel(20, 20), 15);  // the tip
    EXPECT_EQ(ScreenPixel(29, 20), 15);
    EXPECT_EQ(ScreenPixel(20, 29), 15);
    EXPECT_EQ(ScreenPixel(22, 22), 0);  // inside
    EXPECT_EQ(ScreenPixel(24, 24), 0);
    EXPECT_EQ(ScreenPixel(29, 29), 4);  // outside, in the notch
    EXPECT_EQ(CountColor(4, 20, 20, 29, 29) + CountColor(0, 20, 20, 29, 29) +
                  CountColor(15, 20, 20, 29, 29),
              100);
    EXPECT_GT(CountColor(0, 20, 20, 29, 29), 10);
}

TEST_F(RasterFill, FillPolyFillsAConcaveShapeByEvenOdd) {
    // A U shape: the notch between the arms stays empty.
    const int u[] = {0, 0, 30, 0, 30, 30, 20, 30, 20, 10, 10, 10, 10, 30, 0, 30};
    setfillstyle(SolidFill, 2);
    setcolor(2);
    fillpoly(8, u);
    EXPECT_EQ(ScreenPixel(5, 20), 2);
    EXPECT_EQ(ScreenPixel(25, 20), 2);
    EXPECT_EQ(ScreenPixel(15, 20), 0);
    EXPECT_EQ(ScreenPixel(15, 5), 2);
}

}  // namespace
