// Fitting the frame into the window and converting indexed pixels for it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display_sdl.h"

namespace platform {
namespace {

// Checks the arithmetic that places a frame in a window, maps window pixels back to frame pixels
// and expands palette indices to 32-bit colours. FitFrame supplies the geometry that
// WindowToScreen inverts, while ConvertFrame is run on a small frame built by hand.
TEST(WindowGeometry, LargestIntegerScaleLetterboxed) {
    struct Case {
        int areaW, areaH, scale, offsetX, offsetY;
    };
    // For 1920 x 1080 the factors are 3 and 2, the smaller wins, and the offsets are (1920 - 1280)
    // / 2 = 320 and (1080 - 960) / 2 = 60. An area smaller than the frame keeps scale 1 and offset
    // 0.
    const Case cases[] = {
        {640, 480, 1, 0, 0},      {1279, 959, 1, 319, 239}, {1280, 960, 2, 0, 0},
        {1920, 1080, 2, 320, 60}, {2000, 960, 2, 360, 0},   {320, 200, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.areaW) + "x" + std::to_string(c.areaH));
        FrameGeometry g = FitFrame(640, 480, c.areaW, c.areaH);
        EXPECT_EQ(g.scale, c.scale);
        EXPECT_EQ(g.offsetX, c.offsetX);
        EXPECT_EQ(g.offsetY, c.offsetY);
    }
}

TEST(WindowGeometry, WindowPixelsToScreenPixels) {
    FrameGeometry g = FitFrame(640, 480, 1920, 1080);  // scale 2, offset (320, 60)
    int x = 0, y = 0;
    WindowToScreen(g, 320, 60, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The odd pixel of a doubled pair: (521 - 320) / 2 rounds down to 100.
    WindowToScreen(g, 321 + 2 * 100, 61 + 2 * 50, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    WindowToScreen(g, 5, 5, x, y);  // in the border: the nearest edge
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // (1919 - 320) / 2 = 799 is limited to 639, and 509 to 479.
    WindowToScreen(g, 1919, 1079, x, y);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
}

TEST(WindowGeometry, ConversionRepeatsEveryPixelScaleTimes) {
    const std::uint8_t pixels[] = {0, 1, 2, 3, 9, 1};  // 3 x 2; index 9 lies past the palette
    const raster::Rgb palette[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    raster::Frame frame;
    frame.width = 3;
    frame.height = 2;
    frame.pixels = pixels;
    frame.palette = palette;
    frame.colors = 4;
    const int pitch = 7;  // wider than the 6 scaled pixels
    // The filler value reveals writes into the seventh column, which must stay as it was.
    std::vector<std::uint32_t> out(pitch * 4, 0x12345678u);
    ConvertFrame(frame, frame.colors, 2, out.data(), pitch);
    const std::uint32_t black = 0xFF000000u, red = 0xFFFF0000u, green = 0xFF00FF00u,
                        blue = 0xFF0000FFu, untouched = 0x12345678u;
    const std::vector<std::uint32_t> top = {black, black, red, red, green, green, untouched};
    const std::vector<std::uint32_t> bottom = {blue, blue, black, black, red, red, untouched};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        std::vector<std::uint32_t> line(out.begin() + row * pitch, out.begin() + (row + 1) * pitch);
        // Output rows 0 and 1 repeat the first source row, 2 and 3 the second; index 9 comes out
        // black.
        EXPECT_EQ(line, row < 2 ? top : bottom);
    }
}

}  // namespace
}  // namespace platform
