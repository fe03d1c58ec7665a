// Screen images as PNG files: 8-bit palette images of the colour indices.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/display.h"

namespace platform {
namespace {

// libpng reports errors by a long jump back into this function; nothing with a destructor
// may live between setjmp and the calls that can fail.
bool WritePng(std::FILE* file, const raster::Frame& frame, int colorCount) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_color palette[256];
    for (int i = 0; i < colorCount; ++i)
        palette[i] = {frame.palette[i].r, frame.palette[i].g, frame.palette[i].b};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colorCount);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, frame.pixels + static_cast<std::size_t>(y) * frame.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool SavePng(const raster::Frame& frame, const std::string& path) {
    if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
        frame.height <= 0)
        return false;
    const int colorCount = frame.colors;
    if (colorCount < 2 || colorCount > 256) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = WritePng(file, frame, colorCount);
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) std::remove(path.c_str());
    return written && closed;
}

bool SaveScreenshot(const std::string& path) {
    return SavePng(raster::CurrentFrame(), path);
}

}  // namespace platform
