// Geometry of scripted actions.
#include "app/script_geometry.h"

#include "platform/raster.h"
#include "ui/toolkit.h"

namespace {

// Turns window titles, labels and item texts into widgets and screen points, read from the current
// geometry at each call. Windows are walked as a ring through below from TopWindow, children as a
// null-ended chain through nextChild. Child positions are relative to the client area, so they
// pass through ChildPoint and ClientPoint; FramePoint and VisiblePointOf then try candidates with
// PointVisible. A point holds only until windows move or are restacked.
constexpr int TitleBarMiddle = 11;

// Trailing blanks count here, although SameLabel ignores them: "Gain " is 8 * 5 + 4 = 44 wide.
int TextWidth(const std::string& text) {
    return 8 * static_cast<int>(text.size()) + 4;
}
int ChoiceItemWidth(const std::string& item) {
    return 8 * static_cast<int>(item.size()) + 5;
}

// Both edges count as inside: x 10 with width 20 holds 10 to 30.
bool Inside(const Widget& w, ScreenPoint p) {
    return w.x <= p.x && p.x <= w.x + w.width && w.y <= p.y && p.y <= w.y + w.height;
}

bool OnScreen(ScreenPoint p) {
    return p.x >= 0 && p.y >= 0 && p.x <= raster::getmaxx() && p.y <= raster::getmaxy();
}

}  // namespace

std::string WithoutTrailingBlanks(const std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool SameLabel(const std::string& a, const std::string& b) {
    return WithoutTrailingBlanks(a) == WithoutTrailingBlanks(b);
}

Widget* FindOpenWindow(const std::string& title) {
    Widget* top = Toolkit().TopWindow;
    if (top == nullptr) return nullptr;
    Widget* w = top;
    do {
        // The test for top comes after the step, so the top window is compared too before the ring
        // closes.
        if (SameLabel(w->title, title)) return w;
        w = w->below;
    } while (w != top);
    return nullptr;
}

Widget* FindChild(const Widget& window, WidgetKind kind, const std::string& label) {
    for (Widget* c = window.nextChild; c != nullptr; c = c->nextChild)
        if (c->kind == kind && SameLabel(c->title, label)) return c;
    return nullptr;
}

Widget* ContentWidget(const Widget& window) {
    for (Widget* c = window.nextChild; c != nullptr; c = c->nextChild)
        if (c->kind == WidgetKind::Canvas || c->kind == WidgetKind::TextLog) return c;
    return nullptr;
}

int FindItem(const Widget& widget, const std::string& text) {
    // Both limits apply, so an itemCount above the vector's size does not read past its end.
    for (int i = 0; i < widget.itemCount && i < static_cast<int>(widget.items.size()); ++i)
        if (SameLabel(widget.items[i], text)) return i + 1;
    return 0;
}

bool PointVisible(const Widget& window, ScreenPoint point) {
    if (!window.isOpen || !Inside(window, point) || !OnScreen(point)) return false;
    const Widget* top = Toolkit().TopWindow;
    // Only windows above this one can cover the point. The window is recognised by its address, so
    // pass the widget itself, not a copy.
    for (const Widget* w = top; w != nullptr && w != &window; w = w->below) {
        if (Inside(*w, point)) return false;
        if (w->below == top) break;
    }
    return true;
}

bool PointReachesWidget(const Widget& window, const Widget& widget, ScreenPoint point) {
    const raster::ViewPort client = ui::ClientArea(window);
    // ChildAt is given client coordinates, the reverse of what ClientPoint computes.
    return ui::ChildAt(window, point.x - client.x1, point.y - client.y1) == &widget;
}

ScreenPoint ClientPoint(const Widget& window, int x, int y) {
    const raster::ViewPort client = ui::ClientArea(window);
    return {client.x1 + x, client.y1 + y};
}

ScreenPoint ChildPoint(const Widget& window, const Widget& child, int x, int y) {
    return ClientPoint(window, child.x + x, child.y + y);
}

ScreenPoint FieldEditPoint(const Widget& window, const Widget& field) {
    const int label = TextWidth(field.title);
    // The edit box follows the label: "Gain" with 10 columns gives label 36 and box 84, so x is 36
    // + 42 = 78.
    const int box = 8 * field.columns + 4;
    return ChildPoint(window, field, label + box / 2, field.height / 2);
}

ScreenPoint ButtonPoint(const Widget& window, const Widget& button) {
    return ChildPoint(window, button, TextWidth(button.title) / 2, button.height / 2);
}

ScreenPoint ChoiceItemPoint(const Widget& window, const Widget& choice, int item) {
    // The item is 1-based and must exist; the 0 FindItem returns for no match would index before
    // the first item. With title "Mode" and items "Off" and "Linear", item 2 starts at 36 + 29 =
    // 65 and its middle is 65 + 26 = 91.
    int left = TextWidth(choice.title);
    for (int i = 1; i < item; ++i) left += ChoiceItemWidth(choice.items[i - 1]);
    return ChildPoint(window, choice, left + ChoiceItemWidth(choice.items[item - 1]) / 2,
                      choice.height / 2);
}

std::optional<ScreenPoint> FramePoint(const Widget& window) {
    // Along the title bar from its middle outwards, then along the lower frame.
    const int middle = window.x + window.width / 2;
    const int rows[] = {window.y + TitleBarMiddle, window.y + window.height - 2};
    for (int row : rows) {
        // Stays more than 6 pixels off the sides: width 100 tries offsets 0 to 40. A width of 13
        // or less leaves no candidate.
        for (int offset = 0; offset < window.width / 2 - 6; offset += 4) {
            for (int x : {middle - offset, middle + offset}) {
                ScreenPoint p{x, row};
                if (PointVisible(window, p)) return p;
            }
        }
    }
    return std::nullopt;
}

std::optional<ScreenPoint> VisiblePointOf(const Widget& window, const Widget& child) {
    const int width = child.width, height = child.height;
    ScreenPoint centre = ChildPoint(window, child, width / 2, height / 2);
    if (PointVisible(window, centre)) return centre;
    // The grid has a 4-pixel pitch, so a narrower visible strip can be missed.
    for (int y = 1; y < height; y += 4)
        for (int x = 1; x < width; x += 4) {
            ScreenPoint p = ChildPoint(window, child, x, y);
            if (PointVisible(window, p)) return p;
        }
    return std::nullopt;
}

ScreenPoint OpenMenuEntryPoint(int entry) {
    const ToolkitState& g = Toolkit();
    // Entries are 8 pixels apart: entry 1 lies 19 below OpenMenuY, entry 3 lies 35.
    return {g.OpenMenuX + g.OpenMenuWidth / 2, g.OpenMenuY + 8 * entry + 11};
}

std::string OpenWindowList() {
    std::string list;
    const Widget* top = Toolkit().TopWindow;
    for (const Widget* w = top; w != nullptr;) {
        list += w->title + "\t" + std::to_string(w->x) + "\t" + std::to_string(w->y) + "\t" +
                std::to_string(w->width) + "\t" + std::to_string(w->height) + "\n";
        w = w->below;
        if (w == top) break;
    }
    return list;
}
