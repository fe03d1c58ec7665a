// The ring of open windows: opening, closing, raising and lowering with saved screen areas.
#include <vector>

#include "ui/strip_set.h"
#include "ui/toolkit_internal.h"

namespace ui {

// Whether the rectangle overlaps an open window below w in the ring.
bool OverlapsWindowsBelow(const Widget& w, const Rect& r) {
    const ToolkitState& g = Toolkit();
    if (g.settings.AlwaysSaveUnder) return true;
    if (g.TopWindow == nullptr) return false;
    // The bottom window's below leads back to the top one, so reaching TopWindow ends the walk.
    // The null test covers a window that is not linked into the ring.
    for (Widget* p = w.below; p != nullptr && p != g.TopWindow && p != &w; p = p->below) {
        if (Overlap(r, RectOf(*p))) return true;
    }
    return false;
}

std::int32_t SavedSize(const Rect& r) {
    return SavedSize(r.x, r.y, r.x + r.width, r.y + r.height);
}

StripSet* SaveScreen(const Rect& r) {
    return SaveScreen(r.x, r.y, r.x + r.width, r.y + r.height);
}

namespace {

// Meant for a window that is not in the ring yet; one already linked would be found overlapping
// itself. In a ring of one, below points to the window itself, so the loop runs once.
bool OverlapsAnyOpenWindow(const Rect& r) {
    const ToolkitState& g = Toolkit();
    if (g.settings.AlwaysSaveUnder) return true;
    Widget* p = g.TopWindow;
    if (p == nullptr) return false;
    do {
        if (Overlap(r, RectOf(*p))) return true;
        p = p->below;
    } while (p != g.TopWindow);
    return false;
}

// Puts back what lies under a window: its saved area, or the desktop.
void RestoreUnder(const Widget& w) {
    if (w.savedUnder != nullptr) {
        RestoreScreen(*w.savedUnder);
    } else {
        FillDesktop(RectOf(w));
    }
}

// The top window's above is the bottom window, which closes the ring. With A on top and B at the
// bottom, a new C gets A below and B above, and both neighbours then point to C.
void InsertAsTop(Widget& w) {
    ToolkitState& g = Toolkit();
    if (g.TopWindow == nullptr) {
        w.above = w.below = &w;
    } else {
        Widget* top = g.TopWindow;
        Widget* bottom = top->above;
        w.below = top;
        w.above = bottom;
        bottom->below = &w;
        top->above = &w;
    }
    g.TopWindow = &w;
}

// TopWindow is left alone, so the caller must not leave it pointing at W.
void Unlink(Widget& w) {
    w.above->below = w.below;
    w.below->above = w.above;
    w.above = w.below = nullptr;
}

enum class Direction { ToFront, ToBack };

// Brings W to the front, or sends the top window W to the back, by lifting the windows it
// overlaps off the screen and laying them again in the new order.
bool Restack(Widget& w, Direction direction) {
    ToolkitState& g = Toolkit();
    g.MemoryOk = true;
    KeepViewport keep;
    FullScreenViewport();
    HidePointer();
    w.lifted = false;

    // To the front, only the windows from the top down to W can change places with it, so the
    // range stops at W. To the back, W passes every other window and the whole ring is taken.
    std::vector<Widget*> range;  // top down
    Widget* p = g.TopWindow;
    do {
        range.push_back(p);
        if (direction == Direction::ToFront && p == &w) break;
        p = p->below;
    } while (p != g.TopWindow);

    long needed = MemoryReserve;
    for (Widget* q : range) {
        if (q != &w) {
            // Windows that do not overlap W look the same in either order and stay on the screen.
            // W itself is lifted only when at least one window overlaps it.
            q->lifted = Overlap(RectOf(*q), RectOf(w));
            if (q->lifted) w.lifted = true;
        }
        if (q->lifted && q->savedUnder == nullptr) needed += q->savedSize;
    }
    long largest = MemoryOverReserve() + MemoryReserve;
    for (Widget* q : range) {
        // A swap takes the new image before it releases the old area, so a window's image must fit
        // on top of the needed memory. With largest 52000 and needed 12000, an image of 10000
        // passes because 40000 remains.
        if (q->lifted && largest - needed <= q->savedSize) {
            // Nothing has been drawn or relinked yet, so clearing the marks is enough to undo the
            // attempt.
            for (Widget* r : range) r->lifted = false;
            Beep();
            return false;
        }
    }

    // Each lifted window swaps its image with what lies under it.
    for (Widget* q : range) {
        if (!q->lifted) continue;
        StripSet* image = SaveScreen(RectOf(*q));
        RestoreUnder(*q);
        ReleaseStrips(q->savedUnder);
        // Until the window is laid again, savedUnder holds the window's own image instead of the
        // screen under it. Going top down means the lifted windows above are already off the
        // screen.
        q->savedUnder = image;
    }

    std::vector<Widget*> order;  // bottom up, for laying again
    if (direction == Direction::ToFront) {
        Unlink(w);
        InsertAsTop(w);
        // W is the last entry of the range, so starting one past rbegin skips it; W is laid last,
        // over the others.
        for (auto it = range.rbegin() + 1; it != range.rend(); ++it) order.push_back(*it);
        order.push_back(&w);
    } else {
        // W is the top window here, so moving TopWindow one step down the ring makes W the bottom
        // without changing a link.
        g.TopWindow = w.below;
        order.push_back(&w);
        for (auto it = range.rbegin(); it != range.rend(); ++it) {
            if (*it != &w) order.push_back(*it);
        }
    }

    for (Widget* q : order) {
        if (!q->lifted) continue;
        q->lifted = false;
        // The ring already has its new order, and the lifted windows below this one have been
        // laid. What is saved now is therefore what belongs under the window, and it must be taken
        // before the image is painted over it.
        bool overlaps = OverlapsWindowsBelow(*q, RectOf(*q));
        StripSet* under = overlaps ? SaveScreen(RectOf(*q)) : nullptr;
        RestoreScreen(*q->savedUnder);
        ReleaseStrips(q->savedUnder);
        q->savedUnder = under;
    }
    for (Widget* q : range) q->lifted = false;
    return true;
}

}  // namespace

void PutBackUnder(Widget& w) {
    // The area is drawn from before it is released. A null savedUnder afterwards stands for plain
    // desktop under the window.
    RestoreUnder(w);
    ReleaseStrips(w.savedUnder);
    w.savedUnder = nullptr;
}

}  // namespace ui

using namespace ui;

void OpenWindow(Widget& w) {
    ToolkitState& g = Toolkit();
    g.MemoryOk = true;
    if (w.isOpen) {
        if (g.TopWindow == &w || Restack(w, Direction::ToFront)) UseClientViewport(*g.TopWindow);
        return;
    }
    Rect r = RectOf(w);
    Clamp(r, w.minWidth, w.minHeight);
    w.x = static_cast<std::int16_t>(r.x);
    w.y = static_cast<std::int16_t>(r.y);
    w.width = static_cast<std::int16_t>(r.width);
    w.height = static_cast<std::int16_t>(r.height);
    w.savedSize = SavedSize(r);
    // Tested before InsertAsTop, since the window would otherwise count as overlapping itself.
    bool overlaps = OverlapsAnyOpenWindow(r);
    if (overlaps && MemoryOverReserve() < w.savedSize) {
        Beep();
        return;
    }
    HidePointer();
    InsertAsTop(w);
    // The screen must be saved before DrawWindow paints over it.
    w.savedUnder = overlaps ? SaveScreen(r) : nullptr;
    w.isOpen = true;
    DrawWindow(w);
    UseClientViewport(w);
    if (Widget* f = w.focusWidget) {
        if (f == &w) {
            MovePointer(w.x + w.width / 2, w.y + 11);
        } else {
            // The focus widget's position is relative to the client area, so the frame is added.
            // With the window at x 100 and a widget at x 10, 80 wide, the pointer goes to 100 + 5
            // + 10 + 40 = 155.
            MovePointer(w.x + FrameLeft + f->x + f->width / 2, w.y + FrameTop + f->y + 6);
        }
    }
}

void CloseWindow(Widget& w) {
    ToolkitState& g = Toolkit();
    if (!w.isOpen) return;
    // The window is brought to the front first, because putting back the area under a covered
    // window would paint over the windows above it.
    OpenWindow(w);
    if (!g.MemoryOk) return;
    FullScreenViewport();
    HidePointer();
    PutBackUnder(w);
    w.isOpen = false;
    // A ring of one means the last window is closing, which also ends the desktop loop.
    if (w.below == &w) {
        g.TopWindow = nullptr;
        g.QuitRequested = true;
        w.above = w.below = nullptr;
    } else {
        // TopWindow moves on before Unlink, which clears the below link read here.
        g.TopWindow = w.below;
        UseClientViewport(*g.TopWindow);
        Unlink(w);
    }
    // Called last, so the handler finds the window marked closed and out of the ring.
    CallHandler(w.onAction, w);
}

void SendToBack() {
    ToolkitState& g = Toolkit();
    if (g.TopWindow == nullptr) return;
    // After a successful restack TopWindow is the former second window, and drawing continues in
    // its client area.
    if (Restack(*g.TopWindow, Direction::ToBack)) UseClientViewport(*g.TopWindow);
}
