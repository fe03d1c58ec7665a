// Where a scripted action points: windows by title, widgets by label, and the screen
// points a user would click, computed from the current widget geometry.
#pragma once

#include <optional>
#include <string>

#include "ui/widget.h"

struct ScreenPoint {
    int x = 0, y = 0;
};

std::string WithoutTrailingBlanks(const std::string& text);
bool SameLabel(const std::string& a, const std::string& b);  // trailing blanks ignored

// The open window with that title, the highest in the stack first; nullptr when none.
Widget* FindOpenWindow(const std::string& title);
// The first child of that kind and label; nullptr when none.
Widget* FindChild(const Widget& window, WidgetKind kind, const std::string& label);
// The canvas or text log of a window; nullptr when it has none.
Widget* ContentWidget(const Widget& window);
// 1-based index of the item with that text; 0 when none.
int FindItem(const Widget& choiceOrMenu, const std::string& text);

// A point on the screen inside the window and not covered by a window above it.
bool PointVisible(const Widget& window, ScreenPoint point);
// Whether a press at this point reaches `widget` once its window is on top.
bool PointReachesWidget(const Widget& window, const Widget& widget, ScreenPoint point);

// Screen point of a point of the window's client area.
ScreenPoint ClientPoint(const Widget& window, int x, int y);
// Screen point of a child's client-relative point.
ScreenPoint ChildPoint(const Widget& window, const Widget& child, int x, int y);
ScreenPoint FieldEditPoint(const Widget& window, const Widget& field);
ScreenPoint ButtonPoint(const Widget& window, const Widget& button);
ScreenPoint ChoiceItemPoint(const Widget& window, const Widget& choice, int item);
// A visible point of the window outside its widgets (title bar first), for raising it or
// for its own pop-up menu.
std::optional<ScreenPoint> FramePoint(const Widget& window);
// A visible point inside the child's rectangle, its centre when that is visible.
std::optional<ScreenPoint> VisiblePointOf(const Widget& window, const Widget& child);
// The open windows from the top down, one line each: title, x, y, width, height.
std::string OpenWindowList();
// Centre of entry `entry` (1-based) of the menu open on the screen.
ScreenPoint OpenMenuEntryPoint(int entry);
