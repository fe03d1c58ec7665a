// Creating widgets and giving them items.
#include <cassert>

#include "ui/toolkit.h"

namespace {

// Creates widgets in the toolkit state's list and ties them to their windows. CreateWidget links a
// child into the current window, then gives it the colours and defaults of its kind. It also
// records the widget as LastCreated, on which AddItem and SetFocusWidget act, so those calls must
// come before the next widget is created.
void SetKindDefaults(Widget& w, const ToolkitSettings& s) {
    switch (w.kind) {
        case WidgetKind::Window:
            w.width = 99;
            w.height = 99;
            break;
        case WidgetKind::Field:
            w.columns = static_cast<std::int16_t>(s.FieldColumns);
            break;
        case WidgetKind::TextLog:
            w.capacity = static_cast<std::int16_t>(s.TextLogCapacity);
            w.buffer.assign(static_cast<std::size_t>(w.capacity) + 1, '\0');
            break;
        case WidgetKind::Button:
        case WidgetKind::Choice:
        case WidgetKind::Label:
        case WidgetKind::Canvas:
        case WidgetKind::Menu:
            break;
    }
}

}  // namespace

Widget* CreateWidget(WidgetKind kind) {
    ToolkitState& g = Toolkit();
    Widget& w = g.widgets.emplace_back();
    w.kind = kind;
    w.nextChild = nullptr;
    if (kind != WidgetKind::Window && kind != WidgetKind::Menu) {
        assert(g.CurrentContainer != nullptr && "a widget needs a window created before it");
        // The window itself heads the chain. A new child goes to the end, so the chain keeps
        // creation order.
        Widget* last = g.CurrentContainer;
        while (last->nextChild != nullptr) last = last->nextChild;
        last->nextChild = &w;
    }
    g.LastCreated = &w;
    w.foreColor = static_cast<std::int16_t>(g.settings.InkColor);
    w.backColor = static_cast<std::int16_t>(g.settings.PaperColor);
    SetKindDefaults(w, g.settings);
    // Must precede the owner assignment, so that a window becomes its own owner. A menu gets the
    // window created last, or null if there is none.
    if (kind == WidgetKind::Window) g.CurrentContainer = &w;
    w.owner = g.CurrentContainer;
    return &w;
}

void AddItem(const std::string& text) {
    Widget* w = Toolkit().LastCreated;
    assert(w != nullptr && (w->kind == WidgetKind::Choice || w->kind == WidgetKind::Menu));
    if (w->itemCount >= MaxItems) return;
    w->items.push_back(text.substr(0, MaxTitleLength));
    // Grows together with items, so that one index serves both; null means the entry has no
    // submenu.
    w->subMenus.push_back(nullptr);
    ++w->itemCount;
}

void SetFocusWidget() {
    ToolkitState& g = Toolkit();
    g.CurrentContainer->focusWidget = g.LastCreated;
}
