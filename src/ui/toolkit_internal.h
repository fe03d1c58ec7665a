// Operations shared between the toolkit's own files; the program uses toolkit.h.
#pragma once

#include "ui/graphics/graphics.h"
#include "ui/toolkit.h"

namespace ui {

void SetClientArea(const Widget& window);  // the drawing area becomes ClientArea(window)
// The drawing area stored in the window (its client area, or the interior of a canvas).
void UseClientViewport(const Widget& window);
void StoreClientViewport(Widget& window, const gr::ViewPort& v);

// Text in the 8x8 bitmap font, left and top aligned.
void DefaultText();
int TextWidth8(const std::string& text);  // 8 pixels per character

// The idle wait of every polling loop: blocks until input may have arrived, but not while
// keys wait that drive the pointer.
void WaitForPointerInput();

// Per-kind drawing behind DrawWidget.
void DrawWindow(Widget& window);
void DrawWindowTitle(Widget& window);
void DrawTextLog(Widget& log);
void DrawCanvas(Widget& canvas);

// Reactions of the event loop to a left press (EventX, EventY relative to the widget).
void EditField(Widget& field);
void ClickChoice(Widget& choice);
void ScrollTextLog(Widget& log);
void DragWindow(Widget& window);

// Number conversion of the field editor: the 1-based position of the first wrong
// character, or 0 when the whole text is a number.

// Rectangles, closed on all sides.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
Rect RectOf(const Widget& w);
bool Overlap(const Rect& a, const Rect& b);
bool Contains(const Rect& r, int x, int y);
void Clamp(Rect& r, int minWidth, int minHeight);
void FillDesktop(const Rect& r);
// Whether the rectangle overlaps an open window below w in the ring (always, when every
// window saves the screen under it).
bool OverlapsWindowsBelow(const Widget& w, const Rect& r);
// SavedSize and SaveScreen (strip_set.h) over a rectangle.
std::int32_t SavedSize(const Rect& r);
StripSet* SaveScreen(const Rect& r);
// Puts back what lies under a window, its saved area or the desktop, and releases the area.
void PutBackUnder(Widget& w);

}  // namespace ui
