// Screen images as PNG files: 8-bit palette images of the colour indices.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/display.h"
#include "platform/whole_file.h"

namespace platform {
namespace {

// libpng reports errors by a long jump back into this function; nothing with a destructor
// may live between setjmp and the calls that can fail.
bool WritePng(std::FILE* file, const raster::Frame& frame, int colorCount) {
    // Without handlers of its own libpng uses its default ones, which end an error with the long
    // jump caught below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        // Only the write struct exists at this point, so there is no info struct to pass.
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Sized for the most colours an 8-bit index can name. The copy below does not check
    // colorCount; SavePng keeps it within 2 to 256.
    png_color palette[256];
    for (int i = 0; i < colorCount; ++i)
        palette[i] = {frame.palette[i].r, frame.palette[i].g, frame.palette[i].b};
    // Returns 0 when first reached and nonzero when a later libpng call fails, so this branch
    // cleans up for all of them. It must come before the first call that writes.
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
    // Rows lie one after another without padding, one byte per pixel, so row y starts at y *
    // width.
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, frame.pixels + static_cast<std::size_t>(y) * frame.width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool SavePng(const raster::Frame& frame, const std::string& path, std::string& error) {
    // WritePng relies on these checks: it reads the pixels and palette without testing them, and
    // more than 256 colours would overrun its palette array.
    if (frame.pixels == nullptr || frame.palette == nullptr || frame.width <= 0 ||
        frame.height <= 0 || frame.colors < 2 || frame.colors > 256) {
        error = "no screen to save";
        return false;
    }
    return WriteWholeFileWith(
        path, [&frame](std::FILE* file) { return WritePng(file, frame, frame.colors); }, error);
}

bool SavePng(const raster::Frame& frame, const std::string& path) {
    std::string error;
    return SavePng(frame, path, error);
}

bool SaveScreenshot(const std::string& path, std::string& error) {
    // The frame refers to the live raster pixels, not to a copy, so the image shows the screen as
    // it is during this call.
    return SavePng(raster::CurrentFrame(), path, error);
}

bool SaveScreenshot(const std::string& path) {
    std::string error;
    return SaveScreenshot(path, error);
}

}  // namespace platform
