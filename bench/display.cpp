// Presenting a 640 x 480 frame: the conversion of indexed pixels with integer scaling, and
// (when DISPLAY names an X server) the whole present into a real window.
#include "platform/display.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display_sdl.h"
#include "platform/raster.h"

namespace {

void ConvertFrame640x480(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    std::vector<std::uint8_t> pixels(640 * 480);
    // Since 7 and 16 share no factor, any 16 neighbouring pixels of a row use all 16 colours: row
    // 0 starts 0, 7, 14, 5. Adding i / 640 shifts each row by one, so row 1 starts at 1.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    std::vector<raster::Rgb> palette(16);
    for (int i = 0; i < 16; ++i)
        palette[i] = raster::Rgb{static_cast<std::uint8_t>(i * 16),
                                 static_cast<std::uint8_t>(255 - i * 16), 85};
    // The frame only points into the two vectors, which must outlive the loop.
    raster::Frame frame;
    frame.width = 640;
    frame.height = 480;
    frame.pixels = pixels.data();
    frame.palette = palette.data();
    frame.colors = 16;
    // Scale 3 needs 1920 x 1440 words. The last argument of ConvertFrame, 640 * scale, is the
    // length of one output row.
    std::vector<std::uint32_t> out(static_cast<std::size_t>(640 * scale) * 480 * scale);
    for (auto _ : state) {
        platform::ConvertFrame(frame, frame.colors, scale, out.data(), 640 * scale);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts source pixels, not output words, so the rates at the three scales compare the same
    // amount of input.
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(ConvertFrame640x480)->Arg(1)->Arg(2)->Arg(3);

// Each iteration changes one pixel, so every present converts, uploads and shows the frame.
void PresentToWindow(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("DISPLAY is not set: no window to present to");
        return;
    }
    int driver = raster::Detect, mode = 0;
    raster::initgraph(driver, mode, "");
    std::string whyNot;
    std::unique_ptr<platform::Display> window = platform::OpenWindowDisplay(whyNot);
    if (window == nullptr) {
        state.SkipWithError(whyNot.c_str());
        // Graphics mode was entered before the window was tried, so this exit has to leave it
        // again.
        raster::closegraph();
        return;
    }
    platform::SetDisplay(window.get());
    raster::setfillstyle(raster::SolidFill, 1);
    raster::bar(0, 0, 639, 479);
    int colour = 0;
    for (auto _ : state) {
        // The colour steps through 1 to 15 and then 0, so two successive iterations never write
        // the same value.
        raster::putpixel(320, 240, colour = (colour + 1) % 16);
        platform::PresentScreen();
    }
    // Called while `window` still exists; the unique_ptr destroys it only on return.
    platform::EnterTextMode();
}
BENCHMARK(PresentToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
