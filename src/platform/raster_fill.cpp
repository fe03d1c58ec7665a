// Fill patterns, bars, polygons and the flood fill of the raster library.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/raster_state.h"

namespace raster {
namespace {

using Pattern = std::array<std::uint8_t, 8>;

// Patterns of the fixed fill styles 0..11; rows top to bottom, bit 7 leftmost.
constexpr Pattern FixedPatterns[12] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                          // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0, 0, 0, 0, 0, 0},                    // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // thin rising lines
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // thick rising lines
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // thick falling lines
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // thin falling lines
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // hatch: offset grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch: diagonals
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleaved pairs
    {0x80, 0, 0, 0, 0x08, 0, 0, 0},                    // sparse dots
    {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0},              // dense dots
};

}  // namespace

// The fixed table has twelve rows of styles, so fillStyle must stay within 0..12; setfillstyle
// refuses anything else.
Pattern CurrentFillPattern(const RasterState& r) {
    if (r.fillStyle == UserFill) return r.userPattern;
    return FixedPatterns[r.fillStyle];
}

// Does no clipping of its own: y, x1 and x2 must already lie on the screen, both ends included, or
// the writes leave the pixel buffer. The pattern is indexed by the screen row and column, not by
// the span's start, so neighbouring fills join without a seam.
void FillSpan(RasterState& r, int y, int x1, int x2) {
    if (x1 > x2) return;
    std::uint8_t* row = r.pixels.data() + static_cast<std::size_t>(y) * r.mode.width;
    const std::uint8_t mask = static_cast<std::uint8_t>(r.mode.colors - 1);
    const std::uint8_t ink = static_cast<std::uint8_t>(r.fillColor) & mask;
    const Pattern p = CurrentFillPattern(r);
    const std::uint8_t bits = p[y & 7];
    // A row of all ones or all zeros has one colour throughout, so it skips the per-pixel lookup.
    if (bits == 0xFF || bits == 0) {
        std::fill(row + x1, row + x2 + 1, bits ? ink : 0);
        return;
    }
    // Expand the pattern byte into eight ready colours, leftmost bit first: 0x88 puts ink in cells
    // 0 and 4 and colour 0 in the rest.
    std::uint8_t cell[8];
    for (int b = 0; b < 8; ++b) cell[b] = ((bits >> (7 - b)) & 1) ? ink : 0;
    for (int x = x1; x <= x2; ++x) row[x] = cell[x & 7];
}

void FillScreenRect(RasterState& r, const ScreenRect& rect) {
    if (rect.Empty()) return;
    for (int y = rect.top; y <= rect.bottom; ++y) FillSpan(r, y, rect.left, rect.right);
}

// A refused style leaves the previous style and colour in force. UserFill is accepted here too and
// reuses the stored userPattern, which is solid until setfillpattern replaces it.
void setfillstyle(int style, int color) {
    RasterState& r = Raster();
    if (style < EmptyFill || style > UserFill) {
        r.lastResult = grError;
        return;
    }
    r.fillStyle = style;
    r.fillColor = color;
}

// Copies the eight rows, so the caller's array may be reused afterwards, and selects UserFill at
// once without a call to setfillstyle.
void setfillpattern(const std::uint8_t pattern[8], int color) {
    RasterState& r = Raster();
    std::copy(pattern, pattern + 8, r.userPattern.begin());
    r.fillStyle = UserFill;
    r.fillColor = color;
}

void bar(int left, int top, int right, int bottom) {
    RasterState& r = Raster();
    if (!r.active) return;
    FillScreenRect(r, ClipToViewport(r, left, top, right, bottom));
}

// The front face is filled first so that its outline stays on top. The corners are put in order
// beforehand because the receding lines start from the true top and right edges.
void bar3d(int left, int top, int right, int bottom, int depth, bool topFlag) {
    RasterState& r = Raster();
    if (!r.active) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
    if (depth <= 0) return;
    // The receding sides go up and right, three quarters as steep as wide.
    const int dy = depth * 3 / 4;
    if (topFlag) {
        DrawLine(r, left, top, left + depth, top - dy);
        DrawLine(r, left + depth, top - dy, right + depth, top - dy);
    }
    DrawLine(r, right, top, right + depth, top - dy);
    DrawLine(r, right + depth, top - dy, right + depth, bottom - dy);
    DrawLine(r, right, bottom, right + depth, bottom - dy);
}

// Points are x, y pairs relative to the viewport, and the last joins back to the first. The
// interior takes the fill style, the outline the pen colour, line style and write mode.
void fillpoly(int pointCount, const int* xyPairs) {
    RasterState& r = Raster();
    if (!r.active || pointCount < 2 || xyPairs == nullptr) return;
    const ScreenRect area = DrawableArea(r);
    const long long ox = r.viewport.x1, oy = r.viewport.y1;
    long long minY = xyPairs[1], maxY = xyPairs[1];
    for (int i = 1; i < pointCount; ++i) {
        minY = std::min<long long>(minY, xyPairs[2 * i + 1]);
        maxY = std::max<long long>(maxY, xyPairs[2 * i + 1]);
    }
    // Only rows inside the drawing area are scanned, so vertices far off the screen add no rows.
    minY = std::max(minY + oy, static_cast<long long>(area.top));
    maxY = std::min(maxY + oy, static_cast<long long>(area.bottom));
    // Even-odd scanline fill; each edge covers its rows half-open at the lower end, the
    // outline drawn afterwards covers the boundary pixels.
    std::vector<double> crossings;
    for (long long y = minY; y <= maxY; ++y) {
        crossings.clear();
        for (int i = 0; i < pointCount; ++i) {
            const int j = (i + 1) % pointCount;
            const double xa = xyPairs[2 * i] + ox, ya = xyPairs[2 * i + 1] + oy;
            const double xb = xyPairs[2 * j] + ox, yb = xyPairs[2 * j + 1] + oy;
            // A horizontal edge has no single crossing and would divide by zero below.
            if (ya == yb) continue;
            const double lo = std::min(ya, yb), hi = std::max(ya, yb);
            // Leaving out the lower end makes a vertex between two descending edges count once,
            // and a peak or dip twice or not at all, so crossings come in pairs.
            if (y < lo || y >= hi) continue;
            // For the triangle (0,0), (8,0), (0,8) with the viewport at the origin, row 2 crosses
            // at 6 and 0, which sort to the span 0..6.
            crossings.push_back(xa + (y - ya) * (xb - xa) / (yb - ya));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Rounding inwards keeps pixels between the crossings: 2.5 and 6.5 give 3..6, while
            // 2.2 and 2.8 give 3..2, which is dropped. The clamp comes before the casts to int, so
            // far-off crossings fit.
            const double from = std::max<double>(std::ceil(crossings[k]), area.left);
            const double to = std::min<double>(std::floor(crossings[k + 1]), area.right);
            if (from <= to)
                FillSpan(r, static_cast<int>(y), static_cast<int>(from), static_cast<int>(to));
        }
    }
    for (int i = 0; i < pointCount; ++i) {
        const int j = (i + 1) % pointCount;
        // DrawLine adds the viewport origin itself, so the points are passed unshifted.
        DrawLine(r, xyPairs[2 * i], xyPairs[2 * i + 1], xyPairs[2 * j], xyPairs[2 * j + 1]);
    }
}

// Fills outwards from the start point up to borderColor or the edge of the drawing area, whatever
// other colours lie between. Nothing happens when the start is outside the area or already on the
// border.
void floodfill(int x, int y, int borderColor) {
    RasterState& r = Raster();
    if (!r.active) return;
    const ScreenRect area = DrawableArea(r);
    const long long sx = static_cast<long long>(x) + r.viewport.x1;
    const long long sy = static_cast<long long>(y) + r.viewport.y1;
    if (!area.Contains(sx, sy)) return;
    const int w = r.mode.width;
    const std::uint8_t border = static_cast<std::uint8_t>(borderColor & (r.mode.colors - 1));
    auto at = [&](int px, int py) { return r.pixels[static_cast<std::size_t>(py) * w + px]; };
    if (at(static_cast<int>(sx), static_cast<int>(sy)) == border) return;

    // First find the region (4-connected, not the border colour, inside the area), then
    // paint it: painting while searching could create border-coloured pixels of its own.
    const int aw = area.right - area.left + 1;
    // One zeroed byte per pixel of the area, indexed from its top left corner. These marks, not
    // the colours, end the search.
    std::vector<std::uint8_t> inside(static_cast<std::size_t>(aw) * (area.bottom - area.top + 1));
    auto mark = [&](int px, int py) -> std::uint8_t& {
        return inside[static_cast<std::size_t>(py - area.top) * aw + (px - area.left)];
    };
    std::vector<std::pair<int, int>> seeds{{static_cast<int>(sx), static_cast<int>(sy)}};
    while (!seeds.empty()) {
        auto [px, py] = seeds.back();
        seeds.pop_back();
        // A seed may have been covered by another run since it was pushed.
        if (mark(px, py) || at(px, py) == border) continue;
        int left = px, right = px;
        while (left > area.left && !mark(left - 1, py) && at(left - 1, py) != border) --left;
        while (right < area.right && !mark(right + 1, py) && at(right + 1, py) != border) ++right;
        for (int cx = left; cx <= right; ++cx) mark(cx, py) = 1;
        // The row this run was reached from is looked at again, because the run may extend past
        // the one that seeded it; marked pixels there are passed over.
        for (int ny : {py - 1, py + 1}) {
            if (ny < area.top || ny > area.bottom) continue;
            bool open = false;  // one seed per run of fillable pixels
            for (int cx = left; cx <= right; ++cx) {
                const bool fillable = !mark(cx, ny) && at(cx, ny) != border;
                // For a run over columns 3..9 with a border pixel at column 6 of the next row,
                // seeds go in at 3 and 7; each later widens to its whole run.
                if (fillable && !open) seeds.push_back({cx, ny});
                open = fillable;
            }
        }
    }
    // Paint the marked pixels as horizontal runs, one FillSpan for each, so that patterns stay
    // aligned to the screen.
    for (int py = area.top; py <= area.bottom; ++py) {
        int cx = area.left;
        while (cx <= area.right) {
            if (!mark(cx, py)) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end + 1 <= area.right && mark(end + 1, py)) ++end;
            FillSpan(r, py, cx, end);
            cx = end + 1;
        }
    }
}

}  // namespace raster
