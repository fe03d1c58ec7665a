// The plot frame's grid, axes and flag, read back from the screen.
#include "polynomials/desktop/plot_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "platform/raster.h"
#include "shell/forms.h"
#include "shell/program.h"
#include "ui/widget.h"

namespace {

// The canvas of a 319 x 239 plot window: 309 x 212, drawn 308 x 211 inside its frame.
constexpr int Right = 307;
constexpr int Bottom = 201;
constexpr int Background = 0;
constexpr int C1 = 15, C2 = 14, C3 = 7;

class PlotFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        raster::ResetRaster();
        int driver = raster::VGA, mode = 2;
        raster::initgraph(driver, mode, "");
        ASSERT_EQ(raster::graphresult(), raster::grOk);
        ResetToolkit();
        CreateForms("");  // the numerator label of the title reads them
        Program().PlotColors = {C1, C2, C3, 10, 11, 12};
        Circuit().circuitName = "LADDER";
        Circuit().nodeCount = 3;
        canvas.width = 309;
        canvas.height = 212;
        canvas.backColor = Background;
        raster::setviewport(6, 263, 6 + Right, 263 + 210, true);
        GridFlag() = true;
    }
    void TearDown() override { raster::ResetRaster(); }

    // Columns of the plot area holding a grid line of the colour: a dotted vertical line
    // covers every other row, a horizontal one a single pixel per column.
    static std::set<int> Columns(int color) {
        std::set<int> found;
        for (int x = 41; x <= Right; ++x) {
            int n = 0;
            for (int y = 19; y < Bottom; ++y) n += raster::getpixel(x, y) == color;
            if (n > (Bottom - 18) / 3) found.insert(x);
        }
        return found;
    }
    static std::set<int> Rows(int color) {
        std::set<int> found;
        for (int y = 19; y < Bottom; ++y) {
            int n = 0;
            for (int x = 41; x <= Right; ++x) n += raster::getpixel(x, y) == color;
            if (n > (Right - 40) / 3) found.insert(y);
        }
        return found;
    }
    static std::set<int> LinearColumns(double xmin, double xmax, std::initializer_list<double> at) {
        const double kx = (Right - 40) / (xmax - xmin), cx = 40 - kx * xmin;
        std::set<int> s;
        for (double x : at) s.insert(NearestInt(kx * x + cx));
        return s;
    }
    static std::set<int> LogColumns(double xmin, double xmax, std::initializer_list<double> at) {
        const double kx = (Right - 40) / std::log(xmax / xmin), cx = 40 - kx * std::log(xmin);
        std::set<int> s;
        for (double x : at) s.insert(NearestInt(kx * std::log(x) + cx));
        return s;
    }
    static std::set<int> RowsAt(double ymin, double ymax, std::initializer_list<double> at) {
        const double ky = (Bottom - 18) / (ymin - ymax), cy = Bottom - ky * ymin;
        std::set<int> s;
        for (double y : at) s.insert(NearestInt(ky * y + cy));
        return s;
    }

    Widget canvas;
};

// The other axis runs 0..1: its only grid line lies under the axis itself.
TEST_F(PlotFrame, VerticalLinesAtDecimalSteps) {
    struct Case {
        double xmin, xmax;
        std::initializer_list<double> lines;
    };
    const Case cases[] = {
        {0.5, 9.5, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {-2.5, 3.3, {-2, -1, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xmin << ".." << c.xmax);
        DrawPlotFrame(canvas, c.xmin, c.xmax, 0, 1, Right, Bottom, false);
        EXPECT_EQ(Columns(C3), LinearColumns(c.xmin, c.xmax, c.lines));
        EXPECT_TRUE(Rows(C3).empty());
    }
}

TEST_F(PlotFrame, LogarithmicAxisGetsDecadeLines) {
    DrawPlotFrame(canvas, 1, 1000, 0, 1, Right, Bottom, true);
    EXPECT_EQ(Columns(C2), LogColumns(1, 1000, {10, 100}));
    EXPECT_EQ(Columns(C3),
              LogColumns(1, 1000, {2,  3,  4,  5,  6,   7,   8,   9,   20,  30,  40,  50,
                                   60, 70, 80, 90, 200, 300, 400, 500, 600, 700, 800, 900}));
}

TEST_F(PlotFrame, HorizontalLinesAtDecimalSteps) {
    struct Case {
        double ymin, ymax;
        std::initializer_list<double> lines;
    };
    const Case cases[] = {
        {-2, 2, {-1, 0, 1}},  // and -2, on the lower edge under the axis
        {-1, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ymin << ".." << c.ymax);
        DrawPlotFrame(canvas, 0, 1, c.ymin, c.ymax, Right, Bottom, false);
        EXPECT_EQ(Rows(C3), RowsAt(c.ymin, c.ymax, c.lines));
        EXPECT_TRUE(Columns(C3).empty());
    }
}

TEST_F(PlotFrame, AxesLabelsAndTitleInTheFirstColour) {
    DrawPlotFrame(canvas, 0.5, 9.5, -2, 2, Right, Bottom, false);
    for (int x = 0; x <= Right; x += 17) EXPECT_EQ(raster::getpixel(x, Bottom), C1) << x;
    for (int y = 18; y <= 210; y += 11) EXPECT_EQ(raster::getpixel(40, y), C1) << y;
    // Text in the title strip and beside and below the axes.
    auto inked = [](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += raster::getpixel(x, y) == C1;
        return n;
    };
    EXPECT_GT(inked(0, 0, Right, 9), 0);                             // title
    EXPECT_GT(inked(0, 18, 39, 25), 0);                              // ymax
    EXPECT_GT(inked(0, Bottom - 8, 39, Bottom - 1), 0);              // ymin
    EXPECT_GT(inked(42, Bottom + 2, 120, Bottom + 9), 0);            // xmin
    EXPECT_GT(inked(Right - 64, Bottom + 2, Right, Bottom + 9), 0);  // xmax
    // The title ends where the caller continues: "BLIV - LADDER N(1)" is 18 characters.
    EXPECT_EQ(raster::getx(), 1 + 8 * 18);
    EXPECT_EQ(raster::gety(), 1);
}

// The limits under the horizontal axis, read back by drawing the expected text alone.
TEST_F(PlotFrame, AxisLimitsKeepTheirDigitsAndStayOnTheCanvas) {
    struct Case {
        const char* what;
        double xmin, xmax;
        const char* minText;  // at (42, Bottom + 2)
        const char* maxText;  // at (Right - 64, Bottom + 2): 8 characters reach Right
    };
    const Case cases[] = {
        {"transient axis at 1 MHz", 0, 3.95e-5, "0.000", "3.950E-5"},
        {"a 24000 Hz limit", 0.01, 24000, "0.010", "2.4000E4"},
        {"limits that fit", 0.5, 9.5, "0.500", "   9.500"},
    };
    auto labels = [] {
        std::vector<int> pixels;
        for (int y = Bottom + 2; y <= Bottom + 9; ++y)
            for (int x = 42; x <= Right; ++x) pixels.push_back(raster::getpixel(x, y));
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawPlotFrame(canvas, c.xmin, c.xmax, -1, 1, Right, Bottom, false);
        const std::vector<int> drawn = labels();
        raster::setfillstyle(raster::SolidFill, Background);
        raster::bar(0, Bottom + 1, Right, Bottom + 10);
        raster::setcolor(C1);
        raster::outtextxy(42, Bottom + 2, c.minText);
        raster::outtextxy(Right - 64, Bottom + 2, c.maxText);
        EXPECT_EQ(drawn, labels());
        EXPECT_LE(raster::textwidth(c.maxText), 64);
    }
}

TEST_F(PlotFrame, EmptyRangeTurnsTheGridOffForLaterPlots) {
    DrawPlotFrame(canvas, 0.5, 9.5, 1, 1, Right, Bottom, false);
    EXPECT_FALSE(GridFlag());
    EXPECT_TRUE(Columns(C3).empty());
    EXPECT_EQ(raster::getpixel(100, Bottom), C1);  // the frame is still drawn
    DrawPlotFrame(canvas, 0.5, 9.5, -2, 2, Right, Bottom, false);
    EXPECT_TRUE(Columns(C3).empty());
    EXPECT_TRUE(Rows(C3).empty());
    GridFlag() = true;
    DrawPlotFrame(canvas, 0.5, 9.5, -2, 2, Right, Bottom, false);
    EXPECT_EQ(Columns(C3).size(), 9u);
}

TEST_F(PlotFrame, ClearsTheWholeCanvas) {
    raster::setfillstyle(raster::SolidFill, 9);
    raster::bar(0, 0, Right, 210);
    DrawPlotFrame(canvas, 0, 1, 0, 1, Right, Bottom, false);
    EXPECT_EQ(raster::getpixel(200, 100), Background);
    EXPECT_EQ(raster::getpixel(Right, 210), Background);
}

TEST_F(PlotFrame, RangeLostInRoundingEnds) {
    // One unit in the last place (32) wide: the grid step of 10 vanishes when added to the
    // values, so the loop must notice instead of drawing the same line for ever.
    const double x = std::ldexp(1.0, 57);
    DrawPlotFrame(canvas, x, std::nextafter(x, 2 * x), 0, 1, Right, Bottom, false);
    DrawPlotFrame(canvas, x, std::nextafter(x, 2 * x), 0, 1, Right, Bottom, true);
    DrawPlotFrame(canvas, 0, 1, x, std::nextafter(x, 2 * x), Right, Bottom, false);
    EXPECT_TRUE(GridFlag());
}

}  // namespace
