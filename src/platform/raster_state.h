// The raster library's state and the two primitives every drawing operation goes through:
// the clip rectangle of the drawing area and the pixel store.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/modes.h"
#include "platform/raster.h"

namespace raster {

struct RasterState {
    bool active = false;               // between a successful initgraph and closegraph
    int lastResult = grOk;             // what graphresult() reports next
    ModeInfo mode;                     // size, colours, aspect and palette of the screen
    std::vector<std::uint8_t> pixels;  // mode.width * mode.height colour indices

    ViewPort viewport;     // drawing area in screen coordinates
    int cpX = 0, cpY = 0;  // current position, relative to the viewport

    int color = 0;  // pen colour, as set (masked to the palette when stored)
    int writeMode = CopyPut;
    int lineStyle = SolidLine;
    std::uint16_t linePattern = 0xFFFF;  // bit 15 is the first pixel of a line
    int lineThickness = NormWidth;

    int fillStyle = SolidFill;
    int fillColor = 0;
    std::array<std::uint8_t, 8> userPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    int font = DefaultFont;
    int textDirection = HorizDir;
    int charSize = 1;
    int horizontalJustify = LeftText;
    int verticalJustify = TopText;
};

// A rectangle in screen coordinates, inclusive; empty when left > right or top > bottom.
struct ScreenRect {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return left > right || top > bottom; }
    // Wide, so that a point moved to the screen from near the int limits is judged exactly.
    bool Contains(long long x, long long y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

// The rectangle (viewport-relative, corners in any order) moved to the screen and cut to
// where drawing may reach: the viewport when clipping is on, else the screen.
ScreenRect ClipToViewport(const RasterState& r, int x1, int y1, int x2, int y2);
// Where drawing may reach at all.
ScreenRect DrawableArea(const RasterState& r);

// Stores one pixel at screen coordinates already inside the screen, in copy or
// exclusive-or mode; the colour is masked to the palette. Every drawn pixel goes through
// here except the copy-mode row writers: fill spans (FillSpan) and image blocks (putimage).
inline void StorePixel(RasterState& r, int x, int y, int color, int writeMode) {
    std::uint8_t& p = r.pixels[static_cast<std::size_t>(y) * r.mode.width + x];
    const std::uint8_t c = static_cast<std::uint8_t>(color & (r.mode.colors - 1));
    p = writeMode == XorPut ? static_cast<std::uint8_t>(p ^ c) : c;
}

// The fill pattern rows of the current fill style.
std::array<std::uint8_t, 8> CurrentFillPattern(const RasterState& r);
// Fills one screen row span (already clipped) with the current fill style.
void FillSpan(RasterState& r, int y, int x1, int x2);
// Fills a clipped screen rectangle with the current fill style.
void FillScreenRect(RasterState& r, const ScreenRect& rect);

// A line between viewport-relative points in the pen colour, line style and write mode.
void DrawLine(RasterState& r, int x1, int y1, int x2, int y2);
// A solid one-pixel copy-mode line between screen points, cut to the area (text strokes).
void PlainScreenLine(RasterState& r, const ScreenRect& area, int x1, int y1, int x2, int y2,
                     int color);

}  // namespace raster
