// Drawing a window: frame, title bar, resize grooves, then every child.
#include "ui/toolkit_internal.h"

namespace ui {

Rect RectOf(const Widget& w) {
    return {w.x, w.y, w.width, w.height};
}

// Edges are inclusive, so rectangles that share a single column or row overlap: x 0 with width 10
// and another at x 10 both hold pixel 10.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

bool Contains(const Rect& r, int x, int y) {
    return r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height;
}

// The size is settled before the position, because the right and bottom limits depend on the final
// size. With maxX 639, a width of 700 at x 50 becomes 639, and x then becomes 0.
void Clamp(Rect& r, int minWidth, int minHeight) {
    int maxX = gr::getmaxx(), maxY = gr::getmaxy();
    if (r.width < minWidth) {
        r.width = minWidth;
    } else if (r.width > maxX) {
        r.width = maxX;
    }
    if (r.height < minHeight) {
        r.height = minHeight;
    } else if (r.height > maxY) {
        r.height = maxY;
    }
    if (r.x < 0) {
        r.x = 0;
    } else if (r.x + r.width > maxX) {
        r.x = maxX - r.width;
    }
    if (r.y < 0) {
        r.y = 0;
    } else if (r.y + r.height > maxY) {
        r.y = maxY - r.height;
    }
}

void DrawWindowTitle(Widget& w) {
    KeepViewport keep;
    gr::setviewport(w.x, w.y, w.x + w.width, w.y + w.height, true);
    BevelBox(5, 5, w.width - 10, 12, true, true);
    int fit = (w.width - 10) / 8;
    // A window 99 wide has room for (99 - 10) / 8 = 11 characters. The test for a positive count
    // matters because a negative one, cast to size_t, would become huge and keep the whole title.
    std::string title = w.title.substr(0, fit > 0 ? static_cast<std::size_t>(fit) : 0);
    gr::settextstyle(gr::DefaultFont, 0, 1);
    gr::settextjustify(gr::CenterText, gr::TopText);
    gr::setcolor(w.foreColor);
    gr::outtextxy(w.width / 2, 8, title);
    DefaultText();
}

namespace {

// A groove: four strokes from a corner, each (dx, dy, colour).
struct Stroke {
    int dx, dy;
    bool light;
};

// Each stroke starts where the previous one ended, so the order of the four matters.
void Groove(int x, int y, const Stroke (&strokes)[4]) {
    const ToolkitSettings& s = Toolkit().settings;
    for (const Stroke& k : strokes) {
        gr::setcolor(k.light ? s.LightEdgeColor : s.DarkEdgeColor);
        gr::line(x, y, x + k.dx, y + k.dy);
        x += k.dx;
        y += k.dy;
    }
}

void DrawGrooves(const Widget& w) {
    int width = w.width, height = w.height;
    // For width 99 this runs from (90, height) to (90, height - 4), (95, height - 4), (95, height
    // - 9) and ends on the right edge at (99, height - 9).
    Groove(width - 9, height, {{0, -4, true}, {5, 0, true}, {0, -5, true}, {4, 0, true}});
    Groove(width - 9, 0, {{0, 4, true}, {5, 0, false}, {0, 5, true}, {4, 0, false}});
    Groove(9, 0, {{0, 4, false}, {-5, 0, false}, {0, 5, false}, {-4, 0, false}});
    Groove(9, height, {{0, -4, false}, {-5, 0, true}, {0, -5, false}, {-4, 0, true}});
}

}  // namespace

void DrawWindow(Widget& w) {
    ToolkitState& g = Toolkit();
    HidePointer();
    FullScreenViewport();
    BevelBox(w.x, w.y, w.width, w.height, false, true);
    DrawWindowTitle(w);
    if (w.resizable) {
        gr::setviewport(w.x, w.y, w.x + w.width, w.y + w.height, true);
        DrawGrooves(w);
    }
    // The client area is stored and made current before the children are drawn, because their
    // positions are relative to its corner.
    StoreClientViewport(w, ClientArea(w));
    SetClientArea(w);
    g.WholeWindowDrawing = true;
    for (Widget* c = w.nextChild; c != nullptr; c = c->nextChild) {
        DrawWidget(*c, false);
        g.WholeWindowDrawing = true;  // a child's handler may have redrawn a single widget
    }
    g.WholeWindowDrawing = false;
}

}  // namespace ui
