// Lines, rectangles and circles of the raster library.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/raster_state.h"

namespace raster {
namespace {

// Line patterns of the fixed styles, bit 15 first along the line.
constexpr std::uint16_t StylePatterns[] = {
    0xFFFF,  // solid
    0xAAAA,  // dotted: every other pixel
    0xFE38,  // centre: long dash, short dash
    0xFF00,  // dashed
};

// Products of two coordinate differences need more than 64 bits when callers pass
// coordinates near the int limits.
using Wide = __int128;

Wide FloorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
Wide CeilDiv(Wide a, Wide b) {
    return -FloorDiv(-a, b);
}
long long Narrow(Wide v) {
    constexpr long long limit = 1LL << 62;
    return static_cast<long long>(v > limit ? limit : v < -limit ? -limit : v);
}

// One pixel wide line between screen points. Pixel i (0 at the first end) lies i steps along
// the major axis and round(i * minor / major) along the other; only the pixels inside the
// area are visited, so far-away ends cost nothing and the pattern keeps its phase.
void ThinLine(RasterState& r, const ScreenRect& area, long long x1, long long y1, long long x2,
              long long y2, std::uint16_t pattern, int color, int writeMode) {
    if (area.Empty()) return;
    const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    const long long m0 = xMajor ? x1 : y1, n0 = xMajor ? y1 : x1;
    const long long dM = std::llabs(xMajor ? x2 - x1 : y2 - y1);
    const long long dm = std::llabs(xMajor ? y2 - y1 : x2 - x1);
    const int sM = (xMajor ? x2 >= x1 : y2 >= y1) ? 1 : -1;
    const int sm = (xMajor ? y2 >= y1 : x2 >= x1) ? 1 : -1;
    const long long mLo = xMajor ? area.left : area.top, mHi = xMajor ? area.right : area.bottom;
    const long long nLo = xMajor ? area.top : area.left, nHi = xMajor ? area.bottom : area.right;

    long long first = 0, last = dM;
    long long k = 0, rem = dM;  // k(0) and its remainder
    // A line with both ends in the area lies in it whole, as k runs from 0 to dm: the common
    // case of short strokes needs none of the clipping's wide divisions.
    if (!area.Contains(x1, y1) || !area.Contains(x2, y2)) {
        // Major axis: m0 + i * sM within [mLo, mHi].
        if (sM > 0) {
            first = std::max(first, mLo - m0);
            last = std::min(last, mHi - m0);
        } else {
            first = std::max(first, m0 - mHi);
            last = std::min(last, m0 - mLo);
        }
        // Minor axis: the offset k(i) = floor((2 i dm + dM) / (2 dM)) never decreases.
        long long kLo = sm > 0 ? nLo - n0 : n0 - nHi;
        long long kHi = sm > 0 ? nHi - n0 : n0 - nLo;
        if (dm == 0) {
            if (kLo > 0 || kHi < 0) return;
        } else {
            first = std::max(first, Narrow(CeilDiv(Wide(2) * dM * kLo - dM, Wide(2) * dm)));
            last = std::min(last, Narrow(CeilDiv(Wide(2) * dM * (kHi + 1) - dM, Wide(2) * dm) - 1));
        }
        if (first > last) return;
        // Walk from the first visible pixel, keeping k(i) and its remainder incrementally.
        k = dM == 0 ? 0 : Narrow(FloorDiv(Wide(2) * first * dm + dM, Wide(2) * dM));
        rem = dM == 0 ? 0 : Narrow(Wide(2) * first * dm + dM - Wide(2) * dM * k);
    }
    for (long long i = first; i <= last; ++i) {
        if ((pattern >> (15 - (i & 15))) & 1) {
            const long long m = m0 + sM * i, n = n0 + sm * k;
            const int x = static_cast<int>(xMajor ? m : n), y = static_cast<int>(xMajor ? n : m);
            if (area.Contains(x, y)) StorePixel(r, x, y, color, writeMode);
        }
        rem += 2 * dm;
        if (rem >= 2 * dM) {
            rem -= 2 * dM;
            ++k;
        }
    }
}

void LineInScreen(RasterState& r, long long x1, long long y1, long long x2, long long y2) {
    const ScreenRect area = DrawableArea(r);
    if (r.lineThickness == ThickWidth) {
        // Three parallel lines, side by side across the major axis.
        const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
        for (int d = -1; d <= 1; ++d) {
            const long long ox = xMajor ? 0 : d, oy = xMajor ? d : 0;
            ThinLine(r, area, x1 + ox, y1 + oy, x2 + ox, y2 + oy, r.linePattern, r.color,
                     r.writeMode);
        }
        return;
    }
    ThinLine(r, area, x1, y1, x2, y2, r.linePattern, r.color, r.writeMode);
}

void PlotInArea(RasterState& r, const ScreenRect& area, long long x, long long y, int color) {
    if (!area.Contains(x, y)) return;
    StorePixel(r, static_cast<int>(x), static_cast<int>(y), color, CopyPut);
}

// Beyond this radius circles are drawn as chords: the midpoint walk would visit every
// point of a curve mostly off the screen.
constexpr long long LargeRadius = 4096;
constexpr double Pi = 3.14159265358979323846;

}  // namespace

void PlainScreenLine(RasterState& r, const ScreenRect& area, int x1, int y1, int x2, int y2,
                     int color) {
    ThinLine(r, area, x1, y1, x2, y2, 0xFFFF, color, CopyPut);
}

void DrawLine(RasterState& r, int x1, int y1, int x2, int y2) {
    const long long ox = r.viewport.x1, oy = r.viewport.y1;
    LineInScreen(r, x1 + ox, y1 + oy, x2 + ox, y2 + oy);
}

void setlinestyle(int style, unsigned pattern, int thickness) {
    RasterState& r = Raster();
    if (style < SolidLine || style > UserBitLine) {
        r.lastResult = grError;
        return;
    }
    r.lineStyle = style;
    r.linePattern =
        style == UserBitLine ? static_cast<std::uint16_t>(pattern) : StylePatterns[style];
    r.lineThickness = thickness == ThickWidth ? ThickWidth : NormWidth;
}

void line(int x1, int y1, int x2, int y2) {
    DrawLine(Raster(), x1, y1, x2, y2);
}

void lineto(int x, int y) {
    RasterState& r = Raster();
    DrawLine(r, r.cpX, r.cpY, x, y);
    r.cpX = x;
    r.cpY = y;
}

void linerel(int dx, int dy) {
    RasterState& r = Raster();
    lineto(r.cpX + dx, r.cpY + dy);
}

void rectangle(int left, int top, int right, int bottom) {
    RasterState& r = Raster();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // Each pixel of the outline is written once, so that an exclusive-or rectangle drawn
    // twice leaves no corner behind.
    DrawLine(r, left, top, right, top);
    if (bottom == top) return;
    DrawLine(r, left, bottom, right, bottom);
    if (bottom - top < 2) return;
    DrawLine(r, left, top + 1, left, bottom - 1);
    if (right != left) DrawLine(r, right, top + 1, right, bottom - 1);
}

void circle(int x, int y, int radius) {
    RasterState& r = Raster();
    if (!r.active || radius < 0) return;
    const ScreenRect area = DrawableArea(r);
    const long long cx = static_cast<long long>(x) + r.viewport.x1;
    const long long cy = static_cast<long long>(y) + r.viewport.y1;
    const long long rx = radius;
    const long long ry = (2LL * radius * r.mode.xAspect + r.mode.yAspect) / (2LL * r.mode.yAspect);
    const int color = r.color;
    auto plot4 = [&](long long px, long long py) {
        PlotInArea(r, area, cx + px, cy + py, color);
        PlotInArea(r, area, cx - px, cy + py, color);
        PlotInArea(r, area, cx + px, cy - py, color);
        PlotInArea(r, area, cx - px, cy - py, color);
    };
    if (cx + rx < area.left || cx - rx > area.right || cy + ry < area.top || cy - ry > area.bottom)
        return;
    if (rx > LargeRadius || ry > LargeRadius) {
        // Chords short enough to stay within a quarter pixel of the curve; only the few
        // near the screen cost anything.
        const double step = std::sqrt(2.0 / static_cast<double>(std::max(rx, ry)));
        const long long n = static_cast<long long>(std::ceil(2 * Pi / step));
        long long lastX = cx + rx, lastY = cy;
        for (long long i = 1; i <= n; ++i) {
            const double t = 2 * Pi * static_cast<double>(i) / static_cast<double>(n);
            const long long px = cx + std::llround(static_cast<double>(rx) * std::cos(t));
            const long long py = cy - std::llround(static_cast<double>(ry) * std::sin(t));
            ThinLine(r, area, lastX, lastY, px, py, 0xFFFF, color, CopyPut);
            lastX = px;
            lastY = py;
        }
        return;
    }
    if (rx == 0 || ry == 0) {
        for (long long px = -rx; px <= rx; ++px) PlotInArea(r, area, cx + px, cy, color);
        for (long long py = -ry; py <= ry; ++py) PlotInArea(r, area, cx, cy + py, color);
        return;
    }
    // Midpoint ellipse, decision values scaled by 4 to stay integral.
    const long long rx2 = rx * rx, ry2 = ry * ry;
    long long px = 0, py = ry;
    long long gx = 0, gy = 2 * rx2 * py;  // the gradient terms 2 ry^2 x and 2 rx^2 y
    long long d = 4 * ry2 - 4 * rx2 * ry + rx2;
    plot4(px, py);
    while (gx < gy) {
        ++px;
        gx += 2 * ry2;
        if (d < 0) {
            d += 4 * (ry2 + gx);
        } else {
            --py;
            gy -= 2 * rx2;
            d += 4 * (ry2 + gx - gy);
        }
        plot4(px, py);
    }
    d = ry2 * (4 * px * px + 4 * px + 1) + 4 * rx2 * (py - 1) * (py - 1) - 4 * rx2 * ry2;
    while (py > 0) {
        --py;
        gy -= 2 * rx2;
        if (d > 0) {
            d += 4 * (rx2 - gy);
        } else {
            ++px;
            gx += 2 * ry2;
            d += 4 * (rx2 - gy + gx);
        }
        plot4(px, py);
    }
}

}  // namespace raster
