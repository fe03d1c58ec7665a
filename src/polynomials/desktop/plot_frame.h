// The frame every plot window starts its redraw with: cleared canvas, optional dotted grid,
// axes, range labels and the title line.
#pragma once

#include "ui/widget.h"

// Left and top edges of the plot area in canvas pixels; right and bottom are the caller's.
constexpr int PlotLeft = 40;
constexpr int PlotTop = 18;

// Plot colour c1..c6 of the program's palette.
int PlotColor(int k);

// One grid flag for all plot windows, initially on. The frame switches it off for an empty
// range; it stays off until toggled.
bool& GridFlag();

// Draws into the current drawing area (the canvas interior). The plot area runs from x = 40 to
// `right` and from y = 18 to `bottom`, y downwards; the same transforms as the callers':
//   vertical    y -> ky*y + cy,      ky = (bottom - 18)/(ymin - ymax), cy = bottom - ky*ymin
//   linear      x -> kx*x + cx,      kx = (right - 40)/(xmax - xmin),  cx = 40 - kx*xmin
//   logarithmic x -> kx*ln x + cx,   kx = (right - 40)/ln(xmax/xmin),  cx = 40 - kx*ln xmin
// Leaves the text position just after the title.
void DrawPlotFrame(Widget& canvas, double xmin, double xmax, double ymin, double ymax, int right,
                   int bottom, bool logarithmic);

// Rounded to the nearest integer, a half to the even neighbour.
int NearestInt(double value);

// The zoom rectangle being dragged in a plot window, canvas pixels.
struct ZoomRectangle {
    bool dragging = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
ZoomRectangle& PlotZoom();  // the Poles and Zeros window's; the frequency plot keeps its own
