// Mode table and palettes of the raster library.
#include "platform/modes.h"

namespace raster {
namespace {

// The sixteen standard colours: black, blue, green, cyan, red, magenta, brown, light grey,
// dark grey and the bright variants, yellow and white.
constexpr Rgb Standard16[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// The four palettes of the four-colour modes, background black.
constexpr Rgb Cga4[4][4] = {
    {{0x00, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x00, 0x00}, {0xAA, 0x55, 0x00}},
    {{0x00, 0x00, 0x00}, {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0xAA}, {0xAA, 0xAA, 0xAA}},
    {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}},
    {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}},
};

constexpr Rgb Mono2[2] = {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}};

// Aspect factor of a width x height raster shown on a 4:3 screen, yAspect fixed at 10000.
constexpr int XAspectFor(int width, int height) {
    return (4 * height * 10000 + (3 * width) / 2) / (3 * width);
}

constexpr ModeInfo Make(int driver, int mode, int width, int height, int colors,
                        const Rgb* palette) {
    return ModeInfo{driver, mode, width, height, colors, XAspectFor(width, height), 10000, palette};
}

const ModeInfo Modes[] = {
    Make(CGA, 0, 320, 200, 4, Cga4[0]),     Make(CGA, 1, 320, 200, 4, Cga4[1]),
    Make(CGA, 2, 320, 200, 4, Cga4[2]),     Make(CGA, 3, 320, 200, 4, Cga4[3]),
    Make(CGA, 4, 640, 200, 2, Mono2),       Make(EGA, 0, 640, 200, 16, Standard16),
    Make(EGA, 1, 640, 350, 16, Standard16), Make(EGAMono, 3, 640, 350, 2, Mono2),
    Make(HercMono, 0, 720, 348, 2, Mono2),  Make(VGA, 0, 640, 200, 16, Standard16),
    Make(VGA, 1, 640, 350, 16, Standard16), Make(VGA, 2, 640, 480, 16, Standard16),
};

constexpr int ModeCount = sizeof(Modes) / sizeof(Modes[0]);

ModePair Pairs[ModeCount];

}  // namespace

ModeLookup FindMode(int driver, int mode) {
    if (driver == Detect) {
        driver = DetectedDriver;
        mode = DetectedMode;
    }
    bool driverKnown = false;
    for (const ModeInfo& m : Modes) {
        if (m.driver != driver) continue;
        driverKnown = true;
        if (m.mode == mode) return {m, grOk};
    }
    return {std::nullopt, driverKnown ? grInvalidMode : grInvalidDriver};
}

const ModePair* SupportedModes(int& count) {
    for (int i = 0; i < ModeCount; ++i) Pairs[i] = {Modes[i].driver, Modes[i].mode};
    count = ModeCount;
    return Pairs;
}

}  // namespace raster
