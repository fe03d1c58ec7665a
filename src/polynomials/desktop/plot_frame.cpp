// The plot frame and its decimal grid.
#include "polynomials/desktop/plot_frame.h"

#include <cmath>
#include <string>

#include "base/extended.h"
#include "base/number_text.h"
#include "circuit/desktop/circuit_state.h"
#include "circuit/netlist.h"
#include "platform/raster.h"
#include "polynomials/desktop/numerator_command.h"
#include "polynomials/numerator.h"
#include "shell/program.h"

int PlotColor(int k) {
    return Program().PlotColors[k - 1];
}

bool& GridFlag() {
    static bool grid = true;
    return grid;
}

ZoomRectangle& PlotZoom() {
    static ZoomRectangle zoom;
    return zoom;
}

int NearestInt(double value) {
    // Pixel coordinates far off the screen are clamped before the conversion, which would
    // otherwise be undefined (and trap) for values beyond the integer range.
    constexpr double Limit = 32767;
    if (value > Limit) return static_cast<int>(Limit);
    if (value < -Limit) return static_cast<int>(-Limit);
    return static_cast<int>(std::nearbyint(value));
}

namespace {

// Bounds a grid whose step is lost in the rounding of its values (a range of a few units in
// the last place): the loop stops instead of repeating one line for ever.
constexpr int MaxGridLines = 1000;

// 10^nint(log10(span) - bias).
double DecimalStep(double span, double bias) {
    const Extended ln10 = std::log(Extended(10));
    return static_cast<double>(
        std::exp(ln10 * NearestInt(static_cast<double>(std::log(Extended(span)) / ln10 - bias))));
}

double FirstLine(double from, double step) {
    return static_cast<double>(
        Extended(NearestInt(static_cast<double>(Extended(from) / step + 0.5))) * step);
}

void VerticalLines(double xmin, double xmax, int right, int bottom, bool logarithmic) {
    const auto& colors = Program().PlotColors;
    // A logarithmic axis over more than a factor 2 starts at the power of ten below xmin.
    const double span = logarithmic && xmax - xmin > xmin ? xmin : xmax - xmin;
    double step = DecimalStep(span, 0.499999);
    Extended kx, cx;
    if (logarithmic) {
        kx = (right - PlotLeft) / std::log(Extended(xmax) / xmin);
        cx = PlotLeft - kx * std::log(Extended(xmin));
    } else {
        kx = (right - PlotLeft) / (Extended(xmax) - xmin);
        cx = PlotLeft - kx * xmin;
    }
    double x = FirstLine(xmin, step);
    for (int lines = 0; x < xmax && lines < MaxGridLines; ++lines) {
        int X;
        if (logarithmic) {
            if (NearestInt(x / step) == 10) {
                step = static_cast<double>(Extended(10) * step);
                raster::setcolor(colors[1]);
            }
            X = NearestInt(static_cast<double>(kx * std::log(Extended(x)) + cx));
        } else {
            X = NearestInt(static_cast<double>(kx * x + cx));
        }
        raster::line(X, PlotTop, X, bottom);
        raster::setcolor(colors[2]);
        const double next = static_cast<double>(Extended(x) + step);
        if (next == x) break;
        x = next;
    }
}

void HorizontalLines(double ymin, double ymax, int right, int bottom) {
    const double step = DecimalStep(ymax - ymin, 0.5);
    const Extended ky = (bottom - PlotTop) / (Extended(ymin) - ymax);
    const Extended cy = bottom - ky * ymin;
    double y = FirstLine(ymin, step);
    for (int lines = 0; y < ymax && lines < MaxGridLines; ++lines) {
        const int Y = NearestInt(static_cast<double>(ky * y + cy));
        raster::line(PlotLeft, Y, right, Y);
        const double next = static_cast<double>(Extended(y) + step);
        if (next == y) break;
        y = next;
    }
}

std::string WithoutLeadingBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

void DrawPlotFrame(Widget& canvas, double xmin, double xmax, double ymin, double ymax, int right,
                   int bottom, bool logarithmic) {
    const auto& colors = Program().PlotColors;
    raster::setwritemode(raster::CopyPut);
    raster::setfillstyle(raster::SolidFill, canvas.backColor);
    raster::bar(0, 0, canvas.width, canvas.height);

    if (xmax <= xmin || ymax <= ymin) GridFlag() = false;
    if (GridFlag()) {
        raster::setlinestyle(raster::DottedLine, 0, 1);
        raster::setcolor(colors[2]);
        // ln x of a grid line needs a positive axis.
        if (!logarithmic || xmin > 0) VerticalLines(xmin, xmax, right, bottom, logarithmic);
        raster::setcolor(colors[2]);
        HorizontalLines(ymin, ymax, right, bottom);
    }

    raster::setlinestyle(raster::SolidLine, 0, 1);
    raster::setcolor(colors[0]);
    raster::line(0, bottom, right, bottom);
    raster::line(PlotLeft, PlotTop, PlotLeft, raster::getmaxy());

    raster::outtextxy(0, PlotTop, FittedRealText(ymax, 5, 1));
    raster::outtextxy(0, bottom - 8, FittedRealText(ymin, 5, 1));
    raster::outtextxy(PlotLeft + 2, bottom + 2, WithoutLeadingBlanks(FittedRealText(xmin, 8, 3)));
    raster::outtextxy(right - 64, bottom + 2, FittedRealText(xmax, 8, 3));

    raster::moveto(1, 1);
    raster::outtext("BLIV - " + Circuit().circuitName + " " + NumeratorLabel());
}
