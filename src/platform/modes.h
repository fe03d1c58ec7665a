// The display modes the raster library offers: size, colour count, pixel shape and palette
// of every driver and mode pair that initgraph accepts.
#pragma once

#include <optional>

#include "platform/raster.h"

namespace raster {

struct ModeInfo {
    int driver = 0;
    int mode = 0;
    int width = 0;   // pixels per row
    int height = 0;  // rows
    int colors = 0;  // 2, 4 or 16
    // A pixel's width is xAspect / yAspect of its height on a 4:3 screen; circles scale
    // their vertical radius by that ratio to come out round.
    int xAspect = 10000;
    int yAspect = 10000;
    const Rgb* palette = nullptr;  // colors entries
};

// The driver and mode that detection chooses.
constexpr int DetectedDriver = VGA;
constexpr int DetectedMode = 2;

// The mode for a driver and mode pair, or the result code that refuses it
// (grInvalidDriver for an unknown driver, grInvalidMode for a mode the driver lacks).
struct ModeLookup {
    std::optional<ModeInfo> info;
    int result = grOk;
};
ModeLookup FindMode(int driver, int mode);

// Every supported pair, for tests and for listing.
struct ModePair {
    int driver, mode;
};
const ModePair* SupportedModes(int& count);

}  // namespace raster
