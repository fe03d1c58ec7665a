// The toolkit's view of the raster library: its operations under the short name `gr`, and the
// few drawing idioms every toolkit file shares (the face fill, saving the drawing area).
#pragma once

#include <array>
#include <cstdint>

#include "platform/raster.h"
#include "platform/raster_state.h"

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

inline void SetViewport(const gr::ViewPort& v) {
    gr::setviewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

inline void FullScreenViewport() {
    gr::setviewport(0, 0, gr::getmaxx(), gr::getmaxy(), true);
}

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

// Restores every drawing setting in force when it was made: drawing area, current position,
// pen, write mode, line style and fill. The pointer uses it, so drawing the arrow in the
// middle of a handler's drawing changes nothing for the handler.
class KeepDrawingState {
  public:
    KeepDrawingState() {
        const gr::RasterState& r = gr::Raster();
        viewport_ = r.viewport;
        cpX_ = r.cpX, cpY_ = r.cpY;
        color_ = r.color;
        writeMode_ = r.writeMode;
        lineStyle_ = r.lineStyle, linePattern_ = r.linePattern, lineThickness_ = r.lineThickness;
        fillStyle_ = r.fillStyle, fillColor_ = r.fillColor;
        userPattern_ = r.userPattern;
    }
    ~KeepDrawingState() {
        SetViewport(viewport_);
        gr::moveto(cpX_, cpY_);
        gr::setcolor(color_);
        gr::setwritemode(writeMode_);
        gr::setlinestyle(lineStyle_, linePattern_, lineThickness_);
        if (fillStyle_ == gr::UserFill) {
            gr::setfillpattern(userPattern_.data(), fillColor_);
        } else {
            gr::setfillstyle(fillStyle_, fillColor_);
        }
    }
    KeepDrawingState(const KeepDrawingState&) = delete;
    KeepDrawingState& operator=(const KeepDrawingState&) = delete;

  private:
    gr::ViewPort viewport_;
    int cpX_, cpY_, color_, writeMode_, lineStyle_, lineThickness_, fillStyle_, fillColor_;
    unsigned linePattern_;
    std::array<std::uint8_t, 8> userPattern_;
};

}  // namespace ui
