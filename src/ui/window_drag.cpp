// Moving and resizing the top window with the pointer, shown by an exclusive-or outline.
#include "ui/strip_set.h"
#include "ui/toolkit_internal.h"

namespace ui {
namespace {

constexpr int BorderBand = 5;
constexpr int EdgeReach = 10;

struct Edges {
    bool left = false, top = false, right = false, bottom = false;
};

void Outline(const Rect& r) {
    gr::rectangle(r.x, r.y, r.x + r.width, r.y + r.height);
}

// Follows the pointer until every button is up; the outline shows the new rectangle.
Rect TrackOutline(const Widget& w, bool resize, const Edges& e) {
    PointerState& p = Pointer();
    Rect r = RectOf(w);
    Outline(r);
    int lastX = p.PointerX, lastY = p.PointerY;
    for (;;) {
        PollPointer();
        int dx = p.PointerX - lastX, dy = p.PointerY - lastY;
        if (dx != 0 || dy != 0) {
            Outline(r);
            if (!resize) {
                r.x += dx;
                r.y += dy;
            } else {
                if (e.right) r.width += dx;
                if (e.bottom) r.height += dy;
                if (e.left) r.x += dx, r.width -= dx;
                if (e.top) r.y += dy, r.height -= dy;
            }
            Outline(r);
            lastX = p.PointerX;
            lastY = p.PointerY;
        }
        if (p.PointerButtons == 0) break;
        if (dx == 0 && dy == 0) {
            WaitForPointerInput();
            if (Toolkit().QuitRequested) break;  // a scripted session ran out of input
        }
    }
    Outline(r);
    return r;
}

void MoveTo(Widget& w, const Rect& to, bool overlaps) {
    StripSet* image = SaveScreen(RectOf(w));
    PutBackUnder(w);
    int dx = to.x - w.x, dy = to.y - w.y;
    w.x = static_cast<std::int16_t>(to.x);
    w.y = static_cast<std::int16_t>(to.y);
    // The old saved area was given back first, so its bytes serve the new one.
    if (overlaps) w.savedUnder = SaveScreen(to);
    image->x1 += dx, image->x2 += dx, image->y1 += dy, image->y2 += dy;
    RestoreScreen(*image);
    auto& v = w.clientViewport;
    v.x1 = static_cast<std::int16_t>(v.x1 + dx), v.x2 = static_cast<std::int16_t>(v.x2 + dx);
    v.y1 = static_cast<std::int16_t>(v.y1 + dy), v.y2 = static_cast<std::int16_t>(v.y2 + dy);
    ReleaseStrips(image);
}

void ResizeTo(Widget& w, const Rect& to, bool overlaps, std::int32_t size) {
    PutBackUnder(w);
    w.x = static_cast<std::int16_t>(to.x);
    w.y = static_cast<std::int16_t>(to.y);
    w.width = static_cast<std::int16_t>(to.width);
    w.height = static_cast<std::int16_t>(to.height);
    w.savedSize = size;
    if (overlaps) w.savedUnder = SaveScreen(to);
    DrawWindow(w);
}

}  // namespace

void DragWindow(Widget& w) {
    ToolkitState& g = Toolkit();
    const PointerState& p = Pointer();
    const int px = p.PointerX, py = p.PointerY;
    bool inBand = px < w.x + BorderBand || px > w.x + w.width - BorderBand ||
                  py < w.y + BorderBand || py > w.y + w.height - BorderBand;
    bool resize = w.resizable && inBand;
    Edges e;
    if (resize) {
        e.right = w.x + w.width - px < EdgeReach;
        e.bottom = w.y + w.height - py < EdgeReach;
        e.left = px - w.x < EdgeReach;
        e.top = py - w.y < EdgeReach;
    }
    FullScreenViewport();
    gr::setcolor(g.settings.PaperColor);
    gr::setwritemode(gr::XorPut);
    HidePointer();
    Rect r = TrackOutline(w, resize, e);
    gr::setwritemode(gr::CopyPut);
    if (r == RectOf(w)) return;

    Clamp(r, w.minWidth, w.minHeight);
    bool overlaps = OverlapsWindowsBelow(w, r);
    std::int32_t size = SavedSize(r);
    g.MemoryOk = MemoryOverReserve() >= size;
    long largest = MemoryOverReserve() + MemoryReserve;
    // A resize gives W's saved area back before taking the new one, so a new area no larger
    // than the old needs no free memory; without a saved area it needs the free memory.
    bool fitsOldArea = w.savedUnder != nullptr && size <= w.savedSize;
    bool allowed = resize ? (!overlaps || g.MemoryOk || fitsOldArea)
                          : (g.MemoryOk && (w.savedUnder != nullptr || !overlaps ||
                                            size + MemoryReserve <= largest / 2));
    if (!allowed) {
        Beep();
        return;
    }
    if (resize) {
        ResizeTo(w, r, overlaps, size);
    } else {
        MoveTo(w, r, overlaps);
    }
}

}  // namespace ui
