// The 8x8 bitmap font, generated at build time from the system's console font.
#pragma once

#include <cstdint>

namespace raster::fonts {

// Rows top to bottom, bit 7 leftmost, indexed by character byte (ASCII and Latin-1;
// codes without a glyph are blank).
extern const std::uint8_t Bitmap8x8[256][8];

}  // namespace raster::fonts
