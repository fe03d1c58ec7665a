// The window display's inner parts that the window's input source and the tests share:
// the fitting of the frame into the window and the conversion of indexed pixels.
#pragma once

#include <cstdint>

#include "platform/raster.h"

union SDL_Event;

namespace platform {

// Where the frame lies in the window: scaled by an integer factor, centred (letterboxed).
struct FrameGeometry {
    int scale = 1;
    int offsetX = 0, offsetY = 0;
    int frameWidth = 0, frameHeight = 0;
};

// The largest integer factor (at least 1) at which the frame fits the area.
int FitScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight);
FrameGeometry FitFrame(int frameWidth, int frameHeight, int areaWidth, int areaHeight);
// Window pixel to screen pixel, clamped to the frame.
void WindowToScreen(const FrameGeometry& geometry, int windowX, int windowY, int& x, int& y);

// Indexed pixels to 0xAARRGGBB, each pixel repeated scale x scale times (nearest neighbour).
// out holds frame.height * scale rows of pitchPixels. Indices past the palette show black.
void ConvertFrame(const raster::Frame& frame, int paletteEntries, int scale, std::uint32_t* out,
                  int pitchPixels);

namespace window {
bool IsOpen();
FrameGeometry Geometry();
// Resizes and exposures: the next present repaints in full.
void HandleWindowEvent(const SDL_Event& event);
// Set while the window's own input source reads the events; otherwise presenting pumps and
// drops them so the window stays responsive.
void SetInputAttached(bool attached);
}  // namespace window

}  // namespace platform
