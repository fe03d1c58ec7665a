// The poles-and-zeros plot: redraw, keys, zoom rectangle and nearest-root readout.
#include "polynomials/desktop/poles_zeros_plot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/extended.h"
#include "base/number_text.h"
#include "platform/input.h"
#include "platform/raster.h"
#include "polynomials/desktop/plot_frame.h"
#include "polynomials/desktop/polynomial_state.h"
#include "polynomials/desktop/roots_command.h"
#include "shell/forms.h"
#include "shell/message_log.h"
#include "shell/program.h"
#include "shell/validity.h"
#include "ui/events.h"
#include "ui/toolkit.h"

namespace {

// Maps root coordinates to canvas pixels by a linear transform made from the bounds in the form,
// and draws the roots through it. DrawPolesAndZeros stores that transform in the shared PlotState;
// the readout and the zoom invert the stored copy, so they refer to the picture last drawn. Keys
// and finished drags write new bounds to the form and redraw instead of changing the transform
// themselves. The marker and the zoom rectangle are drawn in XOR mode, so each must be drawn again
// at its old place before it moves.
constexpr int OffCanvas = -2000;
constexpr int MarkerHalf = 6;
constexpr int CrossHalf = 2;
constexpr int ZeroRadius = 4;
constexpr int ReadoutHeight = 9;

struct PlotState {
    PolesZerosView view;
    // Centre of the readout marker. Starting far off the canvas lets Readout erase the previous
    // marker unconditionally, even when none has been drawn yet.
    int cursorX = OffCanvas, cursorY = OffCanvas;
};

PlotState& State() {
    static PlotState state;
    return state;
}

PlotWindowView ReadView() {
    const PolesZerosForm& form = Forms().polesZeros;
    return {static_cast<double>(form.plotRealMinimum->realValue),
            static_cast<double>(form.plotImagMinimum->realValue),
            static_cast<double>(form.plotHeight->realValue)};
}

void WriteView(const PlotWindowView& view) {
    const PolesZerosForm& form = Forms().polesZeros;
    form.plotRealMinimum->realValue = view.realMin;
    form.plotImagMinimum->realValue = view.imagMin;
    form.plotHeight->realValue = view.height;
}

bool AnyRoots() {
    return Validity().polesValid || Validity().zerosValid;
}

// Drawing the same rectangle twice restores the pixels beneath it. The corners are sorted because
// a drag may run up or left, and copy mode is put back for the drawing that follows.
void XorRectangle(int x1, int y1, int x2, int y2) {
    raster::setwritemode(raster::XorPut);
    raster::setcolor(Toolkit().settings.ActiveFaceColor);
    raster::setlinestyle(raster::SolidLine, 0, 1);
    raster::rectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    raster::setwritemode(raster::CopyPut);
}

void XorMarker(int x, int y) {
    XorRectangle(x - MarkerHalf, y - MarkerHalf, x + MarkerHalf, y + MarkerHalf);
}

void Readout(Widget& canvas, int px, int py) {
    PlotState& state = State();
    const PolesZerosView& view = state.view;
    // A degenerate view has zero scales, and the inverse transform below divides by them.
    if (view.degenerate) return;
    const double u = static_cast<double>((Extended(px) - view.cx) / view.kx);
    const double w = static_cast<double>((Extended(py) - view.cy) / view.ky);
    const NearestRootResult nearest = NearestRoot(Validity().polesValid ? &Poles() : nullptr,
                                                  Validity().zerosValid ? &Zeros() : nullptr, u, w);
    if (!nearest.found) return;

    raster::setwritemode(raster::CopyPut);
    raster::setfillstyle(raster::SolidFill, canvas.backColor);
    // Overwrites the title row. ScreenPosition keeps y at 18 or more, so the marker's top edge is
    // at 12 or more and this bar, ending at 9, cannot cut into it.
    raster::bar(0, 0, canvas.width, ReadoutHeight);
    raster::setcolor(canvas.foreColor);
    raster::outtextxy(1, 1,
                      std::string(nearest.kind == RootKind::Pole ? "Pole" : "Zero") + " " +
                          IntToText(nearest.index) + ":" + FittedRealText(nearest.re, 8, 5) +
                          FittedRealText(nearest.im, 8, 5) + "j");

    // Erases the old marker, which needs the old cursor position, so this comes before the new one
    // is stored.
    XorMarker(state.cursorX, state.cursorY);
    const ScreenPoint at = ScreenPosition(view, nearest.re, nearest.im);
    state.cursorX = at.x;
    state.cursorY = at.y;
    XorMarker(state.cursorX, state.cursorY);
}

void Redraw() {
    DrawPolesAndZeros(nullptr);
}

// The view and the redraw after a completed drag; nothing for a rectangle dragged up or left.
void FinishZoom(const ZoomRectangle& zoom) {
    const PolesZerosView& view = State().view;
    if (!(zoom.x1 < zoom.x2 && zoom.y1 < zoom.y2)) return;
    PlotWindowView next;
    next.realMin = static_cast<double>((Extended(zoom.x1) - view.cx) / view.kx);
    // Pixel y grows downwards, so the lower edge y2 gives the minimum. With kx = 50, cx = 140, ky
    // = -50 and cy = 118, a drag from (140, 68) to (190, 118) gives realMin 0, imagMin 0 and
    // height -50 / -50 = 1.
    next.imagMin = static_cast<double>((Extended(zoom.y2) - view.cy) / view.ky);
    next.height = static_cast<double>((Extended(zoom.y1) - zoom.y2) / view.ky);
    WriteView(next);
    Redraw();
}

void PointerEvent(Widget& canvas) {
    ToolkitState& tk = Toolkit();
    const int px = tk.EventX, py = tk.EventY;
    ZoomRectangle& zoom = PlotZoom();
    const PolesZerosView& view = State().view;
    if (tk.EventButtons == ShiftedPressButtons) {
        Readout(canvas, px, py);
    } else if (zoom.dragging) {
        if (tk.EventCode == PointerDragged) {
            XorRectangle(zoom.x1, zoom.y1, zoom.x2, zoom.y2);
            // Only vertical movement sizes the rectangle; x2 follows from it. With kx = 50 and ky
            // = -50, going from y1 = 100 to y2 = 150 puts x2 at x1 + 50.
            zoom.y2 = py;
            // Keeps the proportions of the plot area.
            zoom.x2 =
                zoom.x1 +
                NearestInt(static_cast<double>(Extended(zoom.y1 - zoom.y2) * view.kx / view.ky));
            XorRectangle(zoom.x1, zoom.y1, zoom.x2, zoom.y2);
        } else if (tk.EventButtons == 0) {
            zoom.dragging = false;
            // Erased before FinishZoom, which returns without a redraw when it rejects the
            // rectangle.
            XorRectangle(zoom.x1, zoom.y1, zoom.x2, zoom.y2);
            FinishZoom(zoom);
        } else {
            raster::setwritemode(raster::CopyPut);
            Redraw();
        }
    } else if (tk.EventCode == LeftPress && !view.degenerate) {
        // A drag does not start on a degenerate view, because the move and release steps divide by
        // its scales.
        zoom = {true, px, py, px, py};
        // Drawn at once, so that the first move's erase leaves nothing behind.
        XorRectangle(zoom.x1, zoom.y1, zoom.x2, zoom.y2);
    }
}

void KeyEvent() {
    const int code = Toolkit().EventCode;
    ViewKey key;
    if (code == 0) {
        // Code 0 only announces an extended key; this second read fetches the scan code that tells
        // which one.
        const int scan = ReadKey();
        switch (scan) {
            case platform::scan::Up:
                key = ViewKey::Up;
                break;
            case platform::scan::Down:
                key = ViewKey::Down;
                break;
            case platform::scan::Right:
                key = ViewKey::Right;
                break;
            case platform::scan::Left:
                key = ViewKey::Left;
                break;
            default:
                return;
        }
    } else {
        switch (std::toupper(code)) {
            case '-':
                key = ViewKey::ZoomOut;
                break;
            case '+':
                key = ViewKey::ZoomIn;
                break;
            case 'G':
                // The flag is shared by the plot windows, so the change also shows in the others
                // at their next redraw.
                GridFlag() = !GridFlag();
                Redraw();
                return;
            default:
                return;
        }
    }
    PlotWindowView view = ReadView();
    ApplyViewKey(key, view);
    WriteView(view);
    Redraw();
}

}  // namespace

PolesZerosView ComputePolesZerosView(int canvasWidth, int canvasHeight,
                                     const PlotWindowView& window, double aspectRatio) {
    PolesZerosView view;
    // Set before the early return because the frame and labels are drawn even for a degenerate
    // view.
    view.right = canvasWidth - 2;
    view.bottom = canvasHeight - 11;
    const double top = static_cast<double>(Extended(window.imagMin) + window.height);
    const Extended span = Extended(window.imagMin) - top;
    if (span == 0 || aspectRatio == 0) return view;  // no scale can be formed: nothing to place
    // For bottom = 218, imagMin = -2 and height 4, span is -4, so ky = 200 / -4 = -50 and cy = 218
    // - 100 = 118. With aspect ratio 1 and realMin = -2, kx = 50 and cx = 140, so the root 1 + 0j
    // lands at (190, 118).
    view.ky = static_cast<double>((view.bottom - PlotTop) / span);
    view.cy = static_cast<double>(view.bottom - Extended(view.ky) * window.imagMin);
    view.kx = static_cast<double>(-Extended(view.ky) * aspectRatio);
    view.cx = static_cast<double>(PlotLeft - Extended(view.kx) * window.realMin);
    view.degenerate = false;
    return view;
}

ScreenPoint ScreenPosition(const PolesZerosView& view, double re, double im) {
    const double x = static_cast<double>(Extended(view.kx) * re + view.cx);
    const double y = static_cast<double>(Extended(view.ky) * im + view.cy);
    ScreenPoint p;
    // The limits are compared before rounding. With kx = 50, cx = 140 and right = 340, re = 10
    // gives 640 and is placed at 340.
    p.x = x > view.right ? view.right : x < PlotLeft ? PlotLeft : NearestInt(x);
    p.y = y > view.bottom ? view.bottom : y < PlotTop ? PlotTop : NearestInt(y);
    return p;
}

void ApplyViewKey(ViewKey key, PlotWindowView& view) {
    // A copy of the old height, so the cases may change view.height without affecting their other
    // steps.
    const Extended h = view.height;
    auto moved = [](double value, Extended by) { return static_cast<double>(value + by); };
    switch (key) {
        case ViewKey::ZoomOut:
            // Keeps the imaginary centre: minimum -2 with height 4 becomes -4 with height 8, both
            // centred on 0. The real minimum moves by the same amount, so the real centre holds
            // only if the plot is as wide as it is high in plane units.
            view.imagMin = moved(view.imagMin, -h / 2);
            view.realMin = moved(view.realMin, -h / 2);
            view.height = static_cast<double>(2 * h);
            break;
        case ViewKey::ZoomIn:
            view.imagMin = moved(view.imagMin, h / 4);
            view.realMin = moved(view.realMin, h / 4);
            view.height = static_cast<double>(h / 2);
            break;
        case ViewKey::Up:
            view.imagMin = moved(view.imagMin, h / 4);
            break;
        case ViewKey::Down:
            view.imagMin = moved(view.imagMin, -h / 4);
            break;
        case ViewKey::Right:
            view.realMin = moved(view.realMin, h / 4);
            break;
        case ViewKey::Left:
            view.realMin = moved(view.realMin, -h / 4);
            break;
    }
}

// Both searches share one best distance, and the strict comparison keeps the earlier root on a
// tie. From u = 0.5, w = 0, a pole at 1 and a zero at 0.5 + 0.5j are both 0.5 away, so the pole is
// returned. With both lists null or empty, found stays false.
NearestRootResult NearestRoot(const RootList* poles, const RootList* zeros, double u, double w) {
    NearestRootResult result;
    double best = 1e38;
    auto search = [&](const RootList* list, RootKind kind) {
        if (list == nullptr) return;
        // Root lists count from 1, and this index is the number the readout prints.
        for (int i = 1; i <= list->count; ++i) {
            const double delta = static_cast<double>(std::fabs(Extended(u) - list->re[i]) +
                                                     std::fabs(Extended(w) - list->im[i]));
            if (delta < best) {
                best = delta;
                result = {true, kind, i, list->re[i], list->im[i]};
            }
        }
    };
    search(poles, RootKind::Pole);
    search(zeros, RootKind::Zero);
    return result;
}

void PlotPolesAndZeros(Widget&) {
    if (!CheckAnalysis()) return;
    if (FiniteSettlingRefuses(NetworkIsAdjoint())) return;
    Widget& form = *Forms().polesZeros.window;
    if (form.isOpen) CloseWindow(form);
    ComputeRoots();
    Widget& window = *Program().PolesZerosWindow;
    // Read before OpenWindow, after which the earlier state could no longer be told.
    const bool wasOpen = window.isOpen;
    OpenWindow(window);
    // Opening draws the window with its canvas; bringing an open one to the front only lays
    // its old image again.
    if (wasOpen && Toolkit().MemoryOk && Toolkit().TopWindow == &window) Redraw();
}

void DrawPolesAndZeros(Widget* invoker) {
    Widget& canvas = *Program().PolesZerosCanvas;
    const ValidityFlags& flags = Validity();
    if (!flags.analysisValid || !AnyRoots()) {
        // The message is left out when the canvas itself asks for the redraw; other callers,
        // including this module's nullptr, get it.
        if (invoker != &canvas) WriteMessage("* No roots computed");
        return;
    }
    Widget& form = *Forms().polesZeros.window;
    if (form.isOpen) CloseWindow(form);

    PlotState& state = State();
    const PlotWindowView window = ReadView();
    state.view = ComputePolesZerosView(canvas.width, canvas.height, window, Program().AspectRatio);
    // The frame clears the canvas and the marker with it. Keeping the old position would make the
    // next readout's erase draw a stray marker.
    state.cursorX = OffCanvas;
    state.cursorY = OffCanvas;
    const PolesZerosView& view = state.view;
    const double top = static_cast<double>(Extended(window.imagMin) + window.height);
    // Equal limits avoid dividing by a zero kx, and DrawPlotFrame takes them as an empty range and
    // switches the grid off.
    const double realMax = view.degenerate
                               ? window.realMin
                               : static_cast<double>((Extended(view.right) - view.cx) / view.kx);

    DrawPlotFrame(canvas, window.realMin, realMax, window.imagMin, top, view.right, view.bottom,
                  false);
    raster::outtextxy(PlotLeft + 2, PlotTop, "Im");
    raster::outtextxy(view.right - 16, view.bottom - 8, "Re");
    if (view.degenerate) return;

    const auto& colors = Program().PlotColors;
    raster::setlinestyle(raster::SolidLine, 0, 1);
    raster::setcolor(colors[1]);
    // The unit circle: (cx, cy) is the image of 0, and one unit spans |kx| pixels across. A
    // negative height makes kx negative, hence the absolute value.
    raster::circle(NearestInt(view.cx), NearestInt(view.cy), std::abs(NearestInt(view.kx)));

    raster::setcolor(colors[0]);
    if (flags.polesValid) {
        const RootList& poles = Poles();
        for (int i = 1; i <= poles.count; ++i) {
            const ScreenPoint p = ScreenPosition(view, poles.re[i], poles.im[i]);
            raster::line(p.x - CrossHalf, p.y - CrossHalf, p.x + CrossHalf, p.y + CrossHalf);
            raster::line(p.x - CrossHalf, p.y + CrossHalf, p.x + CrossHalf, p.y - CrossHalf);
        }
    }
    if (flags.zerosValid) {
        const RootList& zeros = Zeros();
        for (int i = 1; i <= zeros.count; ++i) {
            const ScreenPoint p = ScreenPosition(view, zeros.re[i], zeros.im[i]);
            raster::circle(p.x, p.y, ZeroRadius);
        }
    }
}

void PolesZerosEvent(Widget& canvas) {
    if (!AnyRoots()) return;
    // Codes up to LastKeyCode are keys; higher ones are pointer events.
    if (Toolkit().EventCode <= LastKeyCode) {
        KeyEvent();
    } else {
        PointerEvent(canvas);
    }
}

void ResetPolesZerosPlot() {
    // The fresh view is degenerate, so readouts and drags do nothing until the next redraw
    // computes a transform. The grid flag and PlotZoom() live outside this state and keep their
    // values.
    State() = PlotState{};
}
