// Image blocks of the raster library: saving and restoring screen rectangles.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/raster_state.h"

namespace raster {
namespace {

struct BlockSize {
    int width = 0, height = 0;
};

// Joining single bytes works for any alignment and byte order of the machine: 0x40, 0x01 reads as
// 320.
BlockSize ReadHeader(const std::uint8_t* block) {
    return {block[0] | block[1] << 8, block[2] | block[3] << 8};
}

}  // namespace

// Corners are inclusive and may come in any order: (0, 0) to (99, 49) needs 4 + 100 * 50 = 5004
// bytes. The differences are taken in long long because they can exceed an int.
unsigned imagesize(int left, int top, int right, int bottom) {
    const unsigned long long width = std::llabs(static_cast<long long>(right) - left) + 1;
    const unsigned long long height = std::llabs(static_cast<long long>(bottom) - top) + 1;
    const unsigned long long bytes = ImageHeaderSize + width * height;
    if (bytes > MaxImageBlock) {
        Raster().lastResult = grError;
        return 0;
    }
    return static_cast<unsigned>(bytes);
}

// The block must have room for the bytes imagesize reports for the same corners. When that is 0
// the block is left untouched and grError is set.
void getimage(int left, int top, int right, int bottom, void* block) {
    const RasterState& r = Raster();
    if (block == nullptr || imagesize(left, top, right, bottom) == 0) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int width = right - left + 1, height = bottom - top + 1;
    auto* out = static_cast<std::uint8_t*>(block);
    out[0] = width & 0xFF;
    out[1] = (width >> 8) & 0xFF;
    out[2] = height & 0xFF;
    out[3] = (height >> 8) & 0xFF;
    std::uint8_t* data = out + ImageHeaderSize;
    // Header and zeroed pixels are written before the active check, so the block is well formed
    // even without a graphics screen, and skipped parts need no further work.
    std::memset(data, 0, static_cast<std::size_t>(width) * height);
    if (!r.active) return;
    // Off-screen parts read as 0; the viewport only moves the origin.
    const int sx = left + r.viewport.x1, sy = top + r.viewport.y1;
    // With sx = -3 and a width of 10, columns 0..6 are copied and the first three bytes of each
    // row stay 0.
    const int x1 = std::max(sx, 0), x2 = std::min(sx + width - 1, r.mode.width - 1);
    if (x1 > x2) return;
    for (int row = 0; row < height; ++row) {
        const int y = sy + row;
        if (y < 0 || y >= r.mode.height) continue;
        std::memcpy(data + static_cast<std::size_t>(row) * width + (x1 - sx),
                    r.pixels.data() + static_cast<std::size_t>(y) * r.mode.width + x1,
                    static_cast<std::size_t>(x2 - x1 + 1));
    }
}

// The mode decides how block pixels combine with the screen; an unknown mode acts as a plain copy.
void putimage(int left, int top, const void* block, int mode) {
    RasterState& r = Raster();
    if (!r.active || block == nullptr) return;
    const auto* in = static_cast<const std::uint8_t*>(block);
    const BlockSize size = ReadHeader(in);
    if (size.width == 0 || size.height == 0) return;
    const std::uint8_t* data = in + ImageHeaderSize;
    const ScreenRect clip =
        ClipToViewport(r, left, top, left + size.width - 1, top + size.height - 1);
    if (clip.Empty()) return;
    const int sx = left + r.viewport.x1, sy = top + r.viewport.y1;
    const std::uint8_t mask = static_cast<std::uint8_t>(r.mode.colors - 1);
    for (int y = clip.top; y <= clip.bottom; ++y) {
        // Skip the rows and columns cut off at the top and left. The stride is the block's full
        // width, not the clipped one.
        const std::uint8_t* src =
            data + static_cast<std::size_t>(y - sy) * size.width + (clip.left - sx);
        std::uint8_t* dst = r.pixels.data() + static_cast<std::size_t>(y) * r.mode.width;
        const int n = clip.right - clip.left + 1;
        if (mode == CopyImage) {
            std::memcpy(dst + clip.left, src, static_cast<std::size_t>(n));
            continue;
        }
        for (int i = 0; i < n; ++i) {
            std::uint8_t& p = dst[clip.left + i];
            switch (mode) {
                case XorImage:
                    // Putting the same block twice in the same place restores the screen: 6 ^ 3 =
                    // 5, then 5 ^ 3 = 6.
                    p ^= src[i];
                    break;
                case OrImage:
                    p |= src[i];
                    break;
                case AndImage:
                    p &= src[i];
                    break;
                case NotImage:
                    // The complement sets the high bits as well, so it is cut to the palette: with
                    // 16 colours, 5 becomes 10.
                    p = static_cast<std::uint8_t>(~src[i]) & mask;
                    break;
                default:
                    p = src[i];
                    break;
            }
        }
    }
}

}  // namespace raster
