// The toolkit's view of the raster library: its operations under the short name `gr`, and the
// few drawing idioms every toolkit file shares (the face fill, saving the drawing area).
#pragma once

#include <cstdint>

#include "platform/raster.h"

namespace gr = raster;

namespace ui {

// Sets the fill for a face colour: solid, or a 50 % dither on a two-colour display.
inline void SetFaceFill(int color) {
    static const std::uint8_t dither[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    if (gr::getmaxcolor() == 1) {
        gr::setfillpattern(dither, color);
    } else {
        gr::setfillstyle(gr::SolidFill, color);
    }
}

// Fills a rectangle (viewport coordinates, corners included) with a face colour.
inline void FaceFill(int left, int top, int right, int bottom, int color) {
    SetFaceFill(color);
    gr::bar(left, top, right, bottom);
}

inline void SetViewport(const gr::ViewPort& v) { gr::setviewport(v.x1, v.y1, v.x2, v.y2, v.clip); }

inline void FullScreenViewport() { gr::setviewport(0, 0, gr::getmaxx(), gr::getmaxy(), true); }

// Restores the drawing area in force when it was made.
class KeepViewport {
public:
    KeepViewport() : saved_(gr::getviewsettings()) {}
    ~KeepViewport() { SetViewport(saved_); }
    KeepViewport(const KeepViewport&) = delete;
    KeepViewport& operator=(const KeepViewport&) = delete;

private:
    gr::ViewPort saved_;
};

}  // namespace ui
