// The bevel box, the small widgets of the forms, and retitling one widget.
#include <algorithm>

#include "ui/toolkit_internal.h"

namespace ui {

// Turns a widget's state into pixels inside its owning window. DrawWidget hides the pointer, makes
// the owner's client area the viewport and picks the routine for the kind, so the small drawing
// routines work in client coordinates. Those routines also write the width they needed back into
// the widget, and SetTitle relies on that width to erase the old picture before it draws the new
// one. The WholeWindowDrawing flag in the shared toolkit state decides whether fields and choices
// paint their titles as well as their values.
gr::ViewPort ClientArea(const Widget& window) {
    return {window.x + FrameLeft, window.y + FrameTop, window.x + window.width - FrameRight,
            window.y + window.height - FrameBottom, true};
}

void SetClientArea(const Widget& window) {
    SetViewport(ClientArea(window));
}

// Uses the area stored last, which can be smaller than ClientArea: after DrawCanvas it is the
// inside of the canvas frame.
void UseClientViewport(const Widget& window) {
    const auto& v = window.clientViewport;
    gr::setviewport(v.x1, v.y1, v.x2, v.y2, v.clip);
}

void StoreClientViewport(Widget& window, const gr::ViewPort& v) {
    window.clientViewport.x1 = static_cast<std::int16_t>(v.x1);
    window.clientViewport.y1 = static_cast<std::int16_t>(v.y1);
    window.clientViewport.x2 = static_cast<std::int16_t>(v.x2);
    window.clientViewport.y2 = static_cast<std::int16_t>(v.y2);
    window.clientViewport.clip = v.clip;
}

void DefaultText() {
    gr::settextstyle(gr::DefaultFont, 0, 1);
    gr::settextjustify(gr::LeftText, gr::TopText);
}

int TextWidth8(const std::string& text) {
    return 8 * static_cast<int>(text.size());
}

namespace {

void DrawText(int x, int y, const std::string& text, int color) {
    DefaultText();
    gr::setcolor(color);
    gr::outtextxy(x, y, text);
}

// Items count from 1. A single choice keeps the item number in `selected`; otherwise `selected` is
// a bit mask with item 1 in bit 0, so 5 (binary 101) marks items 1 and 3.
bool ItemSelected(const Widget& choice, int item) {
    if (choice.singleChoice) return choice.selected == item;
    return item <= 16 && ((static_cast<unsigned>(choice.selected) >> (item - 1)) & 1u) != 0;
}

void DrawButton(Widget& w, bool pressed) {
    // Eight pixels a character plus 4 for the margins: "OK" gives 20.
    w.width = static_cast<std::int16_t>(TextWidth8(w.title) + 4);
    BevelBox(w.x, w.y, w.width, w.height, pressed, true);
    DrawText(w.x + 3, w.y + 3, w.title, w.foreColor);
}

void DrawLabel(Widget& w) {
    w.width = static_cast<std::int16_t>(TextWidth8(w.title) + 4);
    DrawText(w.x + 3, w.y + 3, w.title, w.foreColor);
}

// Refreshes `text` from the typed value, except for a text field, whose `text` is the value
// itself. Outside whole-window drawing the title is left alone and just the box and value are
// repainted.
void DrawField(Widget& w) {
    const ToolkitState& g = Toolkit();
    int labelWidth = TextWidth8(w.title) + 4;
    if (g.WholeWindowDrawing) DrawText(w.x + 3, w.y + 3, w.title, w.foreColor);
    switch (w.valueType) {
        case ValueType::Integer:
            w.text = std::to_string(w.intValue);
            break;
        case ValueType::Real:
            w.text = FormatReal(w.realValue);
            break;
        case ValueType::Text:
            break;
    }
    int boxWidth = 8 * w.columns + 4;
    int left = w.x + labelWidth;
    BevelBox(left, w.y + 10, boxWidth, 2, false, true);
    // Text drawing leaves the background as it is, so the previous value has to be wiped first.
    FaceFill(left + 3, w.y, left + boxWidth - 3, w.y + 7, g.settings.FaceColor);
    DrawText(left + 3, w.y, w.text.substr(0, std::max<int>(w.columns, 0)), w.foreColor);
    w.width = static_cast<std::int16_t>(labelWidth + boxWidth);
}

void DrawChoice(Widget& w) {
    int width = TextWidth8(w.title) + 4;
    if (Toolkit().WholeWindowDrawing) DrawText(w.x + 3, w.y + 3, w.title, w.foreColor);
    for (int i = 1; i <= w.itemCount; ++i) {
        const std::string& item = w.items[i - 1];
        // A box of width w covers w + 1 pixel columns. "Yes" gives 29, its box is drawn with width
        // 28, and the next box starts right beside it without sharing an edge.
        int itemWidth = TextWidth8(item) + 5;
        BevelBox(w.x + width, w.y, itemWidth - 1, w.height, ItemSelected(w, i), true);
        DrawText(w.x + width + 3, w.y + 3, item, w.foreColor);
        width += itemWidth;
    }
    w.width = static_cast<std::int16_t>(width);
}

}  // namespace
}  // namespace ui

using namespace ui;

// Both corners are included, so the box covers w + 1 by h + 1 pixels. Pressing swaps the two edge
// colours, which makes the box look sunken.
void BevelBox(int x, int y, int w, int h, bool pressed, bool filled) {
    const ToolkitSettings& s = Toolkit().settings;
    int face = pressed ? s.ActiveFaceColor : s.FaceColor;
    int topLeft = pressed ? s.DarkEdgeColor : s.LightEdgeColor;
    int bottomRight = pressed ? s.LightEdgeColor : s.DarkEdgeColor;
    if (filled) FaceFill(x + 1, y + 1, x + w - 1, y + h - 1, face);
    gr::setcolor(topLeft);
    gr::line(x, y + h, x, y);
    gr::line(x, y, x + w, y);
    gr::setcolor(bottomRight);
    gr::line(x + w, y, x + w, y + h);
    gr::line(x + w, y + h, x, y + h);
}

void DrawWidget(Widget& widget, bool pressed) {
    HidePointer();
    // A widget without an owner is drawn in whatever viewport is already set.
    if (widget.kind != WidgetKind::Window && widget.kind != WidgetKind::Menu &&
        widget.owner != nullptr) {
        SetClientArea(*widget.owner);
    }
    switch (widget.kind) {
        case WidgetKind::Window:
            DrawWindow(widget);
            break;
        case WidgetKind::Button:
            DrawButton(widget, pressed);
            break;
        case WidgetKind::Field:
            DrawField(widget);
            break;
        case WidgetKind::Choice:
            DrawChoice(widget);
            break;
        case WidgetKind::Label:
            DrawLabel(widget);
            break;
        case WidgetKind::Canvas:
            DrawCanvas(widget);
            break;
        case WidgetKind::TextLog:
            DrawTextLog(widget);
            break;
        case WidgetKind::Menu:
            break;  // menus are drawn only while popped up
    }
}

void SetTitle(Widget& widget, const std::string& text) {
    ToolkitState& g = Toolkit();
    widget.title = text.substr(0, MaxTitleLength);
    // A menu needs no repainting, because its title is read each time it pops up.
    if (widget.kind == WidgetKind::Menu) return;
    // The owner must be set for a window too, since it is the owner's title that gets drawn.
    Widget& window = *widget.owner;
    OpenWindow(window);
    if (g.MemoryOk) {
        HidePointer();
        if (widget.kind == WidgetKind::Window) {
            DrawWindowTitle(window);
        } else {
            SetClientArea(window);
            // This must come before DrawWidget, which replaces the width: a shorter title would
            // otherwise leave the end of the old one on screen.
            FaceFill(widget.x, widget.y, widget.x + widget.width, widget.y + widget.height,
                     g.settings.FaceColor);
            // Without the flag a field or choice would skip its title, the very thing that
            // changed.
            g.WholeWindowDrawing = true;
            DrawWidget(widget, false);
            g.WholeWindowDrawing = false;
        }
    }
    if (g.TopWindow != nullptr) UseClientViewport(*g.TopWindow);
}
