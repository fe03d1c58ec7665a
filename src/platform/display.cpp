// The current display and the switch back to text output.
#include "platform/display.h"

#include <cstdio>

namespace platform {
namespace {

Display*& Current() {
    static Display* display = nullptr;
    return display;
}

}  // namespace

Display::~Display() {
    // The comparison matters: destroying a display that has already been replaced must leave its
    // successor current.
    if (Current() == this) Current() = nullptr;
}

void SetDisplay(Display* display) {
    Current() = display;
}

void PresentScreen() {
    Display* display = Current();
    if (display == nullptr || !raster::GraphicsActive()) return;
    raster::Frame frame = raster::CurrentFrame();
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return;
    display->Present(frame);
}

void EnterTextMode() {
    // The display is closed and forgotten before the raster goes, so a later PresentScreen finds
    // none. With neither active just the flush remains, so repeated calls are harmless.
    if (Display* display = Current()) display->Close();
    Current() = nullptr;
    if (raster::GraphicsActive()) raster::closegraph();
    std::fflush(stdout);
}

}  // namespace platform
