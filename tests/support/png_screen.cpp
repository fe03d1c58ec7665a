// Reading a palette PNG back into colour numbers.
#include "support/png_screen.h"

#include <png.h>

#include <cstdio>

// Decodes a palette PNG into one byte per pixel, the colour number stored for it and not its RGB
// value. Once the reader is set up, failures jump to a single block that frees it and closes the
// file.
bool ReadScreen(const std::string& path, Screen& screen) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on a damaged file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) longjmp(png_jmpbuf(png), 1);
    // Depths of 1, 2 and 4 bits hold several pixels per byte; unpacking gives each its own byte,
    // as the row stride of width bytes expects.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    screen.width = static_cast<int>(png_get_image_width(png, info));
    screen.height = static_cast<int>(png_get_image_height(png, info));
    screen.index.resize(static_cast<std::size_t>(screen.width) * screen.height);
    for (int y = 0; y < screen.height; ++y)
        png_read_row(png, screen.index.data() + static_cast<std::size_t>(y) * screen.width,
                     nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}
