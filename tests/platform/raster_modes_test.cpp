// Start-up of the raster library: every driver and mode, detection and refusals.
#include <gtest/gtest.h>

#include <set>

#include "platform/modes.h"
#include "platform/raster.h"
#include "platform/raster_state.h"

using namespace raster;

namespace {

struct ModeCase {
    int driver, mode, width, height, colors;
};

// The order matters: TableListsExactlyTheTestedModes compares this table with SupportedModes entry
// by entry. A new mode must take the same place in both.
const ModeCase Modes[] = {
    {CGA, 0, 320, 200, 4},  {CGA, 1, 320, 200, 4},     {CGA, 2, 320, 200, 4},
    {CGA, 3, 320, 200, 4},  {CGA, 4, 640, 200, 2},     {EGA, 0, 640, 200, 16},
    {EGA, 1, 640, 350, 16}, {EGAMono, 3, 640, 350, 2}, {HercMono, 0, 720, 348, 2},
    {VGA, 0, 640, 200, 16}, {VGA, 1, 640, 350, 16},    {VGA, 2, 640, 480, 16},
};

class RasterModes : public ::testing::Test {
  protected:
    // A failed ASSERT leaves the test body early, so the reset belongs here, where it runs in
    // either case.
    void TearDown() override { ResetRaster(); }
};

TEST_F(RasterModes, EveryModeHasItsSizeColoursAndPalette) {
    for (const ModeCase& c : Modes) {
        SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
        // initgraph takes variables it can write to, as detection shows, so the constant table
        // entry is copied first.
        int d = c.driver, m = c.mode;
        initgraph(d, m, "/nowhere");
        ASSERT_EQ(graphresult(), grOk);
        EXPECT_TRUE(GraphicsActive());
        EXPECT_EQ(getmaxx(), c.width - 1);
        EXPECT_EQ(getmaxy(), c.height - 1);
        EXPECT_EQ(getmaxcolor(), c.colors - 1);
        const Frame f = CurrentFrame();
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.colors, c.colors);
        ASSERT_NE(f.palette, nullptr);
        // Colour 0 is black, the highest colour is bright, all colours distinct.
        EXPECT_EQ(f.palette[0].r + f.palette[0].g + f.palette[0].b, 0);
        // Red, green and blue are packed into one integer per colour. Two equal colours would
        // collapse into one set entry and make the count too small.
        std::set<int> distinct;
        for (int i = 0; i < f.colors; ++i)
            distinct.insert(f.palette[i].r << 16 | f.palette[i].g << 8 | f.palette[i].b);
        EXPECT_EQ(static_cast<int>(distinct.size()), c.colors);
        // Fresh screen: all background, pen in the highest colour, whole-screen viewport.
        EXPECT_EQ(getpixel(c.width / 2, c.height / 2), 0);
        EXPECT_EQ(getcolor(), c.colors - 1);
        const ViewPort v = getviewsettings();
        EXPECT_EQ(v.x2, c.width - 1);
        EXPECT_EQ(v.y2, c.height - 1);
        closegraph();
        EXPECT_FALSE(GraphicsActive());
    }
}

TEST_F(RasterModes, TableListsExactlyTheTestedModes) {
    int count = 0;
    const ModePair* pairs = SupportedModes(count);
    // This has to stop the test on a mismatch, because the loop below uses count to index Modes.
    ASSERT_EQ(count, static_cast<int>(std::size(Modes)));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pairs[i].driver, Modes[i].driver);
        EXPECT_EQ(pairs[i].mode, Modes[i].mode);
    }
}

TEST_F(RasterModes, DetectionChooses640x480With16Colours) {
    // Detect leaves the choice to the library, which writes the chosen driver and mode back into d
    // and m.
    int d = Detect, m = 0;
    initgraph(d, m, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(d, VGA);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxcolor(), 15);
}

TEST_F(RasterModes, UnknownDriverOrModeIsRefusedWithItsCode) {
    // The bad modes include the first number past a driver's range: VGA ends at 2, CGA at 4 and
    // HercMono at 0 in the table above.
    struct Refusal {
        int driver, mode, code;
    } cases[] = {
        {2, 0, grInvalidDriver},  {4, 0, grInvalidDriver}, {42, 0, grInvalidDriver},
        {-3, 0, grInvalidDriver}, {VGA, 3, grInvalidMode}, {VGA, -1, grInvalidMode},
        {EGA, 2, grInvalidMode},  {CGA, 5, grInvalidMode}, {HercMono, 1, grInvalidMode},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
        int d = c.driver, m = c.mode;
        initgraph(d, m, "");
        EXPECT_EQ(graphresult(), c.code);
        // Reading the code clears it, so a caller that needs it twice must keep its own copy.
        EXPECT_EQ(graphresult(), grOk) << "graphresult resets the code";
        EXPECT_FALSE(GraphicsActive());
        EXPECT_FALSE(grapherrormsg(c.code).empty());
    }
    EXPECT_NE(grapherrormsg(grInvalidDriver), grapherrormsg(grInvalidMode));
    // A number that is no known code also gets a text, different from the one for grError.
    EXPECT_NE(grapherrormsg(-99), grapherrormsg(grError));
}

// A circle of radius r spans 2r+1 pixels across; down it must span the same physical
// length on a 4:3 screen, so its rows count r * xAspect / yAspect each way.
TEST_F(RasterModes, AspectFactorsMakeCirclesRoundOnA4To3Screen) {
    for (const ModeCase& c : Modes) {
        SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
        int d = c.driver, m = c.mode;
        initgraph(d, m, "");
        int xa = 0, ya = 0;
        getaspectratio(xa, ya);
        // The screen is taken as 4 units wide and 3 high. At 320x200 a pixel is 0.0125 by 0.015, a
        // ratio of 0.833; at 640x480 the ratio is 1.
        const double pixelWidth = 4.0 / c.width, pixelHeight = 3.0 / c.height;
        EXPECT_NEAR(double(xa) / ya, pixelWidth / pixelHeight, 1e-3);

        // The circle has to fit the lowest screens. At 320x200 it reaches 60 * 0.833 = 50 rows
        // each way from row 100, so it is not cut.
        const int radius = 60;
        circle(c.width / 2, c.height / 2, radius);
        // The extents start inside out, so the first lit pixel sets them. If nothing is drawn,
        // maxX - minX stays negative and the width check fails.
        int minX = c.width, maxX = -1, minY = c.height, maxY = -1;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (getpixel(x, y) != 0) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        EXPECT_EQ(maxX - minX, 2 * radius);
        const double across = (maxX - minX) * pixelWidth, down = (maxY - minY) * pixelHeight;
        // The tolerance covers rounding to whole rows. At 640x200 the circle reaches just 25 rows
        // each way, where half a row is already 2 percent.
        EXPECT_NEAR(down / across, 1.0, 0.04);
        // Centred on the given point.
        EXPECT_EQ(minX + maxX, c.width / 2 * 2);
        EXPECT_EQ(minY + maxY, c.height / 2 * 2);
    }
}

TEST_F(RasterModes, FourColourModesCarryFourPalettes) {
    std::set<int> thirdColours;
    for (int mode = 0; mode < 4; ++mode) {
        int d = CGA, m = mode;
        initgraph(d, m, "");
        // Colour 3 stands for the whole palette: if two of the modes shared it, the set would hold
        // fewer than four entries.
        const Rgb c = CurrentFrame().palette[3];
        thirdColours.insert(c.r << 16 | c.g << 8 | c.b);
    }
    EXPECT_EQ(thirdColours.size(), 4u);
}

}  // namespace
