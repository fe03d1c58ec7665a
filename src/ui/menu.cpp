// Pop-up menus: shown at the pointer over a saved screen area and tracked until dismissed.
#include <algorithm>

#include "platform/input.h"
#include "ui/strip_set.h"
#include "ui/toolkit_internal.h"

namespace {

// Shows a menu over a saved piece of the screen, tracks the pointer until an entry is chosen or
// the menu is dismissed, and puts the screen back. PopupMenu does the saving and drawing and hands
// over to Track, which calls PopupMenu again for the submenu of an entry pressed with the right
// button. A choice is left in MenuResult, and each nested level then returns in turn. The
// outermost menu, recorded in RootMenu, finally runs the chosen menu's onAction, which finds the
// entry in `selected`.
Widget* SubMenuOf(const Widget& menu, int entry) {
    if (entry < 1 || entry > static_cast<int>(menu.subMenus.size())) return nullptr;
    return menu.subMenus[entry - 1];
}

bool HasSubMenus(const Widget& menu) {
    return std::any_of(menu.subMenus.begin(), menu.subMenus.end(),
                       [](Widget* m) { return m != nullptr; });
}

ui::Rect MenuRect(const Widget& menu) {
    const PointerState& p = Pointer();
    std::size_t longest = menu.title.size();
    for (int i = 0; i < menu.itemCount; ++i) longest = std::max(longest, menu.items[i].size());
    // Ten characters and five entries give 84 by 56; the 16 extra pixels of height hold the title
    // and the margins.
    ui::Rect r{p.PointerX, p.PointerY, 8 * static_cast<int>(longest) + 4, 8 * menu.itemCount + 16};
    if (HasSubMenus(menu)) r.width += 16;
    ui::Clamp(r, 12, 20);
    return r;
}

// Entry 1 starts 15 pixels down, below the title and its rule. Highlighting changes just the text
// colour, so redrawing the same characters is enough to undo it.
void DrawEntry(const Widget& menu, const ui::Rect& r, int entry, bool highlighted) {
    const ToolkitSettings& s = Toolkit().settings;
    ui::DefaultText();
    gr::setcolor(highlighted ? s.PaperColor : s.InkColor);
    gr::outtextxy(r.x + 3, r.y + 8 * entry + 7, menu.items[entry - 1]);
}

void DrawMenu(const Widget& menu, const ui::Rect& r) {
    BevelBox(r.x, r.y, r.width, r.height, false, true);
    BevelBox(r.x + 3, r.y + 11, r.width - 6, 2, false, true);
    ui::DefaultText();
    gr::setcolor(menu.foreColor);
    gr::outtextxy(r.x + 3, r.y + 3, menu.title);
    for (int i = 1; i <= menu.itemCount; ++i) {
        DrawEntry(menu, r, i, i == menu.selected);
        if (SubMenuOf(menu, i) != nullptr) {
            gr::setcolor(Toolkit().settings.InkColor);
            gr::outtextxy(r.x + r.width - 8, r.y + 8 * i + 7, ">");
        }
    }
}

// `selected` may be outside the entries when nothing has been highlighted yet; then there is no
// old entry to redraw.
void MoveHighlight(Widget& menu, const ui::Rect& r, int entry) {
    bool shown = Pointer().shown;
    HidePointer();
    if (menu.selected >= 1 && menu.selected <= menu.itemCount)
        DrawEntry(menu, r, menu.selected, false);
    menu.selected = static_cast<std::int16_t>(entry);
    DrawEntry(menu, r, entry, true);
    if (shown) ShowPointer();
}

// The toolkit state describes one open menu at a time, so a nested menu keeps the outer one's
// record here and puts it back on closing.
struct OpenMenuRecord {
    Widget* menu;
    int x, y, width, height;
};

OpenMenuRecord CurrentOpenMenu() {
    const ToolkitState& g = Toolkit();
    return {g.OpenMenu, g.OpenMenuX, g.OpenMenuY, g.OpenMenuWidth, g.OpenMenuHeight};
}

void SetOpenMenu(const OpenMenuRecord& m) {
    ToolkitState& g = Toolkit();
    g.OpenMenu = m.menu;
    g.OpenMenuX = m.x, g.OpenMenuY = m.y, g.OpenMenuWidth = m.width, g.OpenMenuHeight = m.height;
}

// Tracks the pointer over a drawn menu until an entry is chosen or the menu is dismissed.
void Track(Widget& menu, const ui::Rect& r) {
    ToolkitState& g = Toolkit();
    PointerState& p = Pointer();
    for (;;) {
        int oldX = p.PointerX, oldY = p.PointerY, oldButtons = p.PointerButtons;
        PollPointer();
        if (p.PointerX > r.x && p.PointerX < r.x + r.width) {
            // Matches DrawEntry's spacing: 15 to 22 pixels below the top give entry 1, and 23
            // starts entry 2. The title area gives 0 or less, which the next test rejects.
            int entry = (p.PointerY - r.y - 7) / 8;
            if (entry >= 1 && entry <= menu.itemCount && entry != menu.selected)
                MoveHighlight(menu, r, entry);
        }
        if (p.PointerButtons != 0) {
            if (p.PointerButtons > 2) {
                WaitButtonsUp();
                return;
            }
            // The highlighted entry counts, not the pointer's position, so a press beside the menu
            // still takes the entry highlighted last.
            int entry = menu.selected;
            if (entry >= 1 && entry <= menu.itemCount) {
                if (p.PointerButtons == 1) {
                    g.MenuResult = &menu;
                } else if (Widget* sub = SubMenuOf(menu, entry)) {
                    PopupMenu(*sub);
                    SetOpenMenu({&menu, r.x, r.y, r.width, r.height});
                }
            }
            WaitButtonsUp();
            // Also true when a submenu made the choice, which closes this level too. A dismissed
            // submenu leaves MenuResult null and tracking goes on here.
            if (g.MenuResult != nullptr) return;
        } else if (p.PointerX == oldX && p.PointerY == oldY && p.PointerButtons == oldButtons) {
            ui::WaitForPointerInput();
            if (g.QuitRequested) return;  // a scripted session ran out of input
        }
    }
}

}  // namespace

void PopupMenu(Widget& menu) {
    ToolkitState& g = Toolkit();
    ui::KeepViewport keep;
    g.MenuResult = nullptr;
    if (g.RootMenu == nullptr) g.RootMenu = &menu;
    ShowPointer();
    // The press that opened the menu must be over, or Track would take it for a choice.
    WaitButtonsUp();
    ui::Rect r = MenuRect(menu);
    if (ui::MemoryOverReserve() < ui::SavedSize(r)) {
        Beep();
        // A submenu that does not fit leaves RootMenu to the outer menu, which is still open.
        if (g.RootMenu == &menu) g.RootMenu = nullptr;
        return;
    }
    OpenMenuRecord outer = CurrentOpenMenu();
    // The pointer must be off the screen before saving, or its arrow would be restored with the
    // area.
    HidePointer();
    StripSet* under = ui::SaveScreen(r);
    ui::FullScreenViewport();
    DrawMenu(menu, r);
    SetOpenMenu({&menu, r.x, r.y, r.width, r.height});
    ShowPointer();
    Track(menu, r);
    HidePointer();
    ui::RestoreScreen(*under);
    ui::ReleaseStrips(under);
    SetOpenMenu(outer);
    if (g.RootMenu == &menu) {
        // Cleared before the handler runs, so that a menu popped up from the handler becomes a
        // root of its own.
        g.RootMenu = nullptr;
        if (g.MenuResult != nullptr) CallHandler(g.MenuResult->onAction, *g.MenuResult);
    }
}
