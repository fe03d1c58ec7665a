// Screen images written as PNG files and read back.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/display.h"
#include "platform/raster.h"

using namespace raster;

namespace {

struct ReadBack {
    // ok stays false until the last row has been read, so a default ReadBack means failure.
    bool ok = false;
    int width = 0, height = 0, paletteSize = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<png_color> palette;
};

// libpng jumps back here on a damaged file.
ReadBack ReadPngFrom(std::FILE* f) {
    ReadBack out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping, so the return point must be set before the first read. On
    // an error both structures are freed and a fresh result is returned instead of a half-filled
    // one.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadBack{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    // The palette belongs to libpng's info structure, so it is copied before that is destroyed. A
    // file without one leaves the pointer null and the size 0, which gives an empty vector.
    png_colorp palette = nullptr;
    png_get_PLTE(png, info, &palette, &out.paletteSize);
    out.palette.assign(palette, palette + out.paletteSize);
    // This expects one byte per pixel and no interlacing, because no transformation is requested
    // and the rows are read in a single pass.
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        png_read_row(png, out.pixels.data() + y * out.width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.ok = true;
    return out;
}

ReadBack ReadPng(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    ReadBack out = ReadPngFrom(f);
    // ReadPngFrom returns normally even after a libpng error, so the file is closed on both paths.
    std::fclose(f);
    return out;
}

class RasterPng : public ::testing::Test {
  protected:
    void TearDown() override {
        ResetRaster();
        // Removing a file that does not exist is no error, which matters for the test that never
        // writes one.
        std::filesystem::remove(path_);
    }
    // One file per test: ctest runs the tests of this fixture in parallel processes.
    std::string path_ = (std::filesystem::temp_directory_path() /
                         (std::string("raster_png_") +
                          testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                            .string();
};

TEST_F(RasterPng, ScreenshotHoldsTheColourIndicesAndThePalette) {
    for (auto [driver, mode] : {std::pair{VGA, 2}, std::pair{CGA, 2}, std::pair{HercMono, 0}}) {
        SCOPED_TRACE(testing::Message() << "driver " << driver);
        ResetRaster();
        int d = driver, m = mode;
        initgraph(d, m, "");
        // The two marks check the row length: (3, 4) must come back at index 4 * width + 3, and
        // the bottom right corner as the last byte.
        putpixel(3, 4, getmaxcolor());
        putpixel(getmaxx(), getmaxy(), 1);
        ASSERT_TRUE(platform::SaveScreenshot(path_));
        const ReadBack png = ReadPng(path_);
        ASSERT_TRUE(png.ok);
        EXPECT_EQ(png.width, getmaxx() + 1);
        EXPECT_EQ(png.height, getmaxy() + 1);
        // The size must match before the top colour is used as an index into the palette.
        ASSERT_EQ(png.paletteSize, getmaxcolor() + 1);
        EXPECT_EQ(png.pixels[4 * png.width + 3], getmaxcolor());
        EXPECT_EQ(png.pixels.back(), 1);
        const Rgb top = CurrentFrame().palette[getmaxcolor()];
        EXPECT_EQ(png.palette[getmaxcolor()].red, top.r);
        EXPECT_EQ(png.palette[getmaxcolor()].blue, top.b);
    }
}

TEST_F(RasterPng, UnwritablePathOrNoScreenIsAFailure) {
    // The fixture starts no graphics, so this fails for want of a screen. The second attempt has a
    // screen and fails on the path alone.
    EXPECT_FALSE(platform::SaveScreenshot(path_)) << "graphics not started";
    int d = VGA, m = 2;
    initgraph(d, m, "");
    EXPECT_FALSE(platform::SaveScreenshot("/nonexistent-dir/x.png"));
}

}  // namespace
