// The Poles and Zeros window on a headless desktop: what the redraw shows, the keys, the
// readout and the zoom rectangle, through the canvas's own procedures.
#include "polynomials/desktop/poles_zeros_plot.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "poles_zeros_desktop.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/root_finder.h"
#include "shell/program.h"

namespace {

// The canvas interior starts at screen (6, 263); the default view puts the origin at
// (131.5, 109.5) with 45.75 pixels per unit.
constexpr int CanvasX = 6, CanvasY = 263;
constexpr int C1 = 15;

class PolesZerosPlot : public PolesZerosDesktop {
  protected:
    void SetUp() override {
        PolesZerosDesktop::SetUp();
        SetList(Poles(), {{0.5, 0.4}, {0.5, -0.4}});
        SetList(Zeros(), {{0.25, 0}});
    }
    static void SetList(RootList& list, std::vector<std::pair<double, double>> roots) {
        list.count = static_cast<std::int16_t>(roots.size());
        for (size_t i = 0; i < roots.size(); ++i) {
            list.re[i + 1] = roots[i].first;
            list.im[i + 1] = roots[i].second;
        }
    }
    static Widget& Canvas() { return *Program().PolesZerosCanvas; }
    static void Open() { OpenWindow(*Program().PolesZerosWindow); }
    static int Pixel(int x, int y) {
        const raster::ViewPort saved = raster::getviewsettings();
        raster::setviewport(0, 0, raster::getmaxx(), raster::getmaxy(), true);
        const int c = raster::getpixel(CanvasX + x, CanvasY + y);
        raster::setviewport(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
        return c;
    }
    static std::vector<int> CanvasPixels() {
        std::vector<int> p;
        for (int y = 0; y <= 210; ++y)
            for (int x = 0; x <= 307; ++x) p.push_back(Pixel(x, y));
        return p;
    }
    // An event as the loop hands it to the canvas.
    static void Event(int code, int x = 0, int y = 0, int buttons = 0) {
        ToolkitState& tk = Toolkit();
        tk.EventCode = code;
        tk.EventX = x;
        tk.EventY = y;
        tk.EventButtons = buttons;
        CallHandler(Canvas().onEvent, Canvas());
    }
    static PlotWindowView View() {
        const PolesZerosForm& f = Forms().polesZeros;
        return {static_cast<double>(f.plotRealMinimum->realValue),
                static_cast<double>(f.plotImagMinimum->realValue),
                static_cast<double>(f.plotHeight->realValue)};
    }
};

TEST_F(PolesZerosPlot, PolesAreCrossesAndZerosCircles) {
    Validity().polesValid = Validity().zerosValid = true;
    Open();
    // Pole 0.5 + 0.4j at (154, 91): the cross's centre and its four ends.
    for (auto [x, y] : {std::pair{154, 91}, {152, 89}, {156, 93}, {152, 93}, {156, 89}})
        EXPECT_EQ(Pixel(x, y), C1) << x << "," << y;
    EXPECT_NE(Pixel(151, 88), C1);  // two pixels each way, no more
    EXPECT_NE(Pixel(154, 89), C1);
    // Zero 0.25 at (143, 110): a circle of radius 4.
    EXPECT_EQ(Pixel(147, 110), C1);
    EXPECT_EQ(Pixel(143, 106), C1);
    EXPECT_NE(Pixel(143, 110), C1);
    // The unit circle in c2, centred on the origin.
    EXPECT_EQ(Pixel(132, 110 - 46), Program().PlotColors[1]);
}

TEST_F(PolesZerosPlot, OnlyZerosAreShownAndReadWhenThePolesAreMissing) {
    Validity().zerosValid = true;
    Open();
    EXPECT_NE(Pixel(154, 91), C1);  // no cross
    EXPECT_EQ(Pixel(147, 110), C1);
    const std::vector<int> before = CanvasPixels();
    Event(1004, 154, 91, 4);  // a shifted press on the missing pole
    // The marker square goes around the zero, not the pole.
    EXPECT_NE(Pixel(143 - 6, 110), before[110 * 308 + 137]);
    EXPECT_EQ(Pixel(154 - 6, 91), before[91 * 308 + 148]);
    // The strip above the plot holds the readout.
    int inked = 0;
    for (int x = 0; x < 200; ++x) inked += Pixel(x, 4) == Canvas().foreColor;
    EXPECT_GT(inked, 0);
}

TEST_F(PolesZerosPlot, NothingToShowWithoutRoots) {
    Open();
    EXPECT_EQ(Log(), "");  // the canvas's own redraw stays silent
    DrawPolesAndZeros(nullptr);
    EXPECT_EQ(Log(), "* No roots computed\r\n");
    Event('+');
    EXPECT_EQ(View().height, 4);
}

TEST_F(PolesZerosPlot, KeysChangeTheViewFields) {
    Validity().polesValid = true;
    Open();
    Event('+');
    Event('+');
    EXPECT_EQ(View().realMin, -0.5);
    EXPECT_EQ(View().imagMin, -0.5);
    EXPECT_EQ(View().height, 1);
    // An arrow key arrives as 0, then its scan code.
    PressKey(72, 0);  // Up
    ASSERT_EQ(ReadKey(), 0);
    Event(0);
    EXPECT_EQ(View().imagMin, -0.25);
    Event('x');
    EXPECT_EQ(View().imagMin, -0.25);
    Event('g');
    EXPECT_FALSE(GridFlag());
    Event('G');
    EXPECT_TRUE(GridFlag());
}

TEST_F(PolesZerosPlot, DraggedRectangleZoomsWithThePlotsProportions) {
    Validity().polesValid = true;
    Open();
    const std::vector<int> before = CanvasPixels();
    // Up and to the left: nothing changes, and the rectangle is gone again.
    Event(1001, 200, 156, 1);
    Event(257, 150, 120, 1);
    Event(1010, 150, 120, 0);
    EXPECT_EQ(View().height, 4);
    EXPECT_TRUE(CanvasPixels() == before);

    Event(1001, 132, 110, 1);
    Event(257, 140, 156, 1);  // the width follows the height: x2 = 132 + 46
    EXPECT_EQ(PlotZoom().x2, 178);
    Event(1010, 140, 156, 0);
    EXPECT_FALSE(PlotZoom().dragging);
    EXPECT_DOUBLE_EQ(View().realMin, (132 - 131.5) / 45.75);
    EXPECT_DOUBLE_EQ(View().imagMin, (156 - 109.5) / -45.75);
    EXPECT_DOUBLE_EQ(View().height, (110 - 156) / -45.75);
}

TEST_F(PolesZerosPlot, ZeroHeightDrawsAnEmptyFrame) {
    Validity().polesValid = true;
    Forms().polesZeros.plotHeight->realValue = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
    Open();
    Event(1001, 100, 100, 1);
    Event(1004, 100, 100, 4);
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_FALSE(GridFlag());
    EXPECT_FALSE(PlotZoom().dragging);
    EXPECT_EQ(Pixel(100, 201), C1);  // the axis
}

}  // namespace
