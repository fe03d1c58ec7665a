// A fresh raster screen for each test, and small helpers to read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/raster.h"
#include "platform/raster_state.h"

class RasterScreen : public ::testing::Test {
  protected:
    void SetUp() override { Start(raster::VGA, 2); }
    void TearDown() override { raster::ResetRaster(); }

    static void Start(int driver, int mode) {
        raster::ResetRaster();
        int d = driver, m = mode;
        raster::initgraph(d, m, "");
        ASSERT_EQ(raster::graphresult(), raster::grOk);
    }
    // The whole screen, for before-and-after comparisons.
    static std::vector<std::uint8_t> Snapshot() { return raster::Raster().pixels; }
    // Screen pixel regardless of the viewport.
    static int ScreenPixel(int x, int y) {
        const auto& r = raster::Raster();
        return r.pixels[static_cast<std::size_t>(y) * r.mode.width + x];
    }
    // Fills the screen with a repeatable mixture of colours.
    static void Scribble() {
        auto& r = raster::Raster();
        std::uint32_t seed = 12345;
        for (auto& p : r.pixels) {
            seed = seed * 1103515245u + 12345u;
            p = static_cast<std::uint8_t>((seed >> 16) & (r.mode.colors - 1));
        }
    }
    // Pixels of colour c inside the screen rectangle.
    static int CountColor(int c, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += ScreenPixel(x, y) == c;
        return n;
    }
};
