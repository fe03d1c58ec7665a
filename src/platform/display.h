// Presentation of the framebuffer: an SDL2 window scaled by an integer factor, or headless.
#pragma once

#include <memory>
#include <string>

#include "platform/raster.h"

namespace platform {

class Display {
  public:
    virtual ~Display();  // a destroyed display stops being the current one
    virtual void Present(const raster::Frame& frame) = 0;
    virtual void Close() = 0;
};

// The SDL2 window; nullptr with a reason when no display can be opened.
std::unique_ptr<Display> OpenWindowDisplay(std::string& whyNot);
// No window at all: presenting does nothing; screenshots still work.
std::unique_ptr<Display> OpenHeadlessDisplay();

void SetDisplay(Display* display);
void PresentScreen();  // present the current frame on the current display, if any

// Writes the current frame as a PNG through the whole-file writer; false, with the reason,
// when the file cannot be written (the file of that name is then as it was).
bool SaveScreenshot(const std::string& path, std::string& error);
bool SaveScreenshot(const std::string& path);
bool SavePng(const raster::Frame& frame, const std::string& path, std::string& error);
bool SavePng(const raster::Frame& frame, const std::string& path);

// Leaves graphics: closes the window and the raster, so later output is plain text.
void EnterTextMode();

}  // namespace platform
