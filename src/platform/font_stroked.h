// The small stroked font, generated at build time from the system's simplex stroke font.
#pragma once

#include <cstdint>

namespace raster::fonts {

constexpr int StrokeFirstChar = 32;
constexpr int StrokeCharCount = 95;  // printable ASCII 32..126
constexpr std::int8_t StrokePenUp = -128;

// Font units: x grows right, y grows down; a glyph spans left..right horizontally.
struct StrokePoint {
    std::int8_t x, y;  // x == StrokePenUp lifts the pen before the next point
};
struct StrokeGlyph {
    std::int8_t left, right;
    std::uint16_t first, count;  // its points in StrokePoints
};

extern const StrokeGlyph StrokeGlyphs[StrokeCharCount];
extern const StrokePoint StrokePoints[];
// The top of the capitals and the baseline (measured on "H") and the lowest point of the
// descenders (measured on "p"), in font units.
extern const int StrokeCapTop;
extern const int StrokeBaseline;
extern const int StrokeDescender;

}  // namespace raster::fonts
