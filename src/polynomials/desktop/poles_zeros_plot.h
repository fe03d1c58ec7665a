// The Poles and Zeros window: poles as crosses and zeros as circles in the z^(1/P) plane with
// the unit circle, at equal scales on both axes; pan and zoom by keys and by a dragged
// rectangle, and a readout of the root nearest to a shifted press.
#pragma once

#include <cstdint>

#include "polynomials/root_finder.h"
#include "ui/widget.h"

// Transforms of the last redraw: X = kx*re + cx, Y = ky*im + cy (ky < 0, kx = -ky*AspectRatio).
struct PolesZerosView {
    int right = 0;   // canvas width - 2
    int bottom = 0;  // canvas height - 11
    double kx = 0, cx = 0, ky = 0, cy = 0;
    bool degenerate = true;  // a height of 0 leaves no transform
};

// The view fields of the Poles and Zeros Parameters form.
struct PlotWindowView {
    double realMin = -2;
    double imagMin = -2;
    double height = 4;
};

PolesZerosView ComputePolesZerosView(int canvasWidth, int canvasHeight, const PlotWindowView& view,
                                     double aspectRatio);

struct ScreenPoint {
    int x = 0, y = 0;
};
// Clipped to the plot area, so roots outside the view sit on its border.
ScreenPoint ScreenPosition(const PolesZerosView& view, double re, double im);

enum class ViewKey : std::uint8_t { ZoomOut, ZoomIn, Up, Down, Right, Left };
void ApplyViewKey(ViewKey key, PlotWindowView& view);

enum class RootKind : std::uint8_t { Pole, Zero };
struct NearestRootResult {
    bool found = false;
    RootKind kind = RootKind::Pole;
    int index = 0;
    double re = 0, im = 0;
};
// Smallest |u - re| + |w - im|; the first at the smallest distance wins, poles before zeros.
// A null list is not searched.
NearestRootResult NearestRoot(const RootList* poles, const RootList* zeros, double u, double w);

void PlotPolesAndZeros(Widget& invoker);  // the "Plot" button
void DrawPolesAndZeros(Widget* invoker);  // the canvas's redraw; nullptr from this module
void PolesZerosEvent(Widget& canvas);     // the canvas's event procedure

void ResetPolesZerosPlot();  // the view and cursor as at start-up
