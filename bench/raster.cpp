// Costs of the raster operations the desktop leans on: face fills, plot lines and the
// strip-wise save and restore of the window stack.
#include "platform/raster.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times drawing on a 640 x 480 screen held by the raster module. Each benchmark calls StartScreen
// before its timed loop, then sets the style it needs, so setup stays out of the figures and the
// benchmarks can run in any order or alone.
void StartScreen() {
    raster::ResetRaster();
    int driver = raster::VGA, mode = 2;
    raster::initgraph(driver, mode, "");
}

void FullScreenBar(benchmark::State& state) {
    StartScreen();
    const std::uint8_t dither[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const bool patterned = state.range(0) != 0;
    if (patterned)
        raster::setfillpattern(dither, 7);
    else
        raster::setfillstyle(raster::SolidFill, 7);
    for (auto _ : state) {
        raster::bar(0, 0, raster::getmaxx(), raster::getmaxy());
        // Makes the compiler treat the drawn pixels as observed, since nothing here reads them
        // back.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(FullScreenBar)->Arg(0)->Arg(1)->ArgNames({"dither"});

// 10,000 lines across the screen in every direction, solid or dotted.
void TenThousandLines(benchmark::State& state) {
    StartScreen();
    if (state.range(0) != 0) raster::setlinestyle(raster::DottedLine, 0, raster::NormWidth);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Since 37 shares no factor with 640, nor 53 with 480, the start points pass through
            // all columns and rows before repeating. For i = 1 the line runs from (37, 53) to
            // (602, 108). The remainders keep both ends on the screen.
            const int a = (i * 37) % 640, b = (i * 53) % 480;
            raster::setcolor(i & 15);
            raster::line(a, b, 639 - a, 479 - ((b * 7) % 480));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(TenThousandLines)->Arg(0)->Arg(1)->ArgNames({"dotted"})->Unit(benchmark::kMillisecond);

// The whole screen saved and restored in 60-row strips, as the window stack does.
void ScreenInStrips(benchmark::State& state) {
    StartScreen();
    std::vector<std::vector<std::uint8_t>> strips;
    // Eight strips result, rows 0 to 59 up to 420 to 479, matching the fixed count of 8 in the
    // loops below. The buffers are sized here so that the timed part allocates none.
    for (int y = 0; y < 480; y += 60) strips.emplace_back(raster::imagesize(0, y, 639, y + 59));
    for (auto _ : state) {
        for (int s = 0; s < 8; ++s) raster::getimage(0, 60 * s, 639, 60 * s + 59, strips[s].data());
        for (int s = 0; s < 8; ++s)
            raster::putimage(0, 60 * s, strips[s].data(), raster::CopyImage);
        benchmark::ClobberMemory();
    }
    // Counts one byte per pixel, once for the save and once for the restore: 614,400 per
    // iteration.
    state.SetBytesProcessed(state.iterations() * 2 * 640 * 480);
}
BENCHMARK(ScreenInStrips);

void TextLines(benchmark::State& state) {
    StartScreen();
    raster::settextstyle(static_cast<int>(state.range(0)), raster::HorizDir,
                         state.range(0) == raster::SmallFont ? 4 : 1);
    const std::string text = "Frequency response: gain 12.345 dB at 1000.000 Hz";
    for (auto _ : state) {
        for (int y = 0; y < 480; y += 8) raster::outtextxy(0, y, text);
        benchmark::ClobberMemory();
    }
    // Stepping y by 8 over 480 rows draws 60 strings; the step and this count must change
    // together.
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(TextLines)->Arg(raster::DefaultFont)->Arg(raster::SmallFont)->ArgNames({"font"});

}  // namespace
