// The one widget record of the toolkit, its kinds, and the toolkit's state and settings.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/extended.h"

struct Widget;

// A handler receives the widget concerned; an empty handler is the no-op and is skipped.
using Handler = std::function<void(Widget&)>;

enum class WidgetKind : std::uint8_t {
    Window = 0,
    Button = 1,
    Field = 2,
    Choice = 3,
    Label = 4,
    Canvas = 5,
    TextLog = 6,
    Menu = 7,
};

enum class ValueType : std::uint8_t { Text = 0, Real = 1, Integer = 2 };

constexpr int MaxTitleLength = 60;
constexpr int MaxItems = 20;

struct StripSet;  // saved screen area (window stack)

struct Widget {
    std::string title;
    std::int16_t x = 0, y = 0;  // Window: screen; others: relative to owner's client origin
    std::int16_t width = 99, height = 12;
    std::int16_t foreColor = 0;
    std::int16_t backColor = 15;
    Widget* owner = nullptr;
    Widget* nextChild = nullptr;  // Window: first child
    Widget* popupMenu = nullptr;
    Handler onAction;  // Canvas: draw procedure; Window: after closing; Menu: entry chosen
    Handler onEvent;
    WidgetKind kind = WidgetKind::Label;

    // Window
    Widget* above = nullptr;
    Widget* below = nullptr;
    StripSet* savedUnder = nullptr;
    std::int32_t savedSize = 0;
    std::int16_t minWidth = 99, minHeight = 99;
    bool lifted = false;
    bool isOpen = false;
    bool closable = true;
    bool resizable = true;
    Widget* focusWidget = nullptr;
    struct {
        std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool clip = true;
    } clientViewport;

    // Field
    std::string text;
    Extended realValue = 0;
    std::int16_t intValue = 0;
    std::int16_t minValue = -32767, maxValue = 32767;
    std::int16_t columns = 16;
    ValueType valueType = ValueType::Text;

    // Choice and Menu
    std::int16_t itemCount = 0;
    std::int16_t selected = 0;  // single choice / menu: 1-based index; multiple: bit set
    std::vector<std::string> items;
    std::vector<Widget*> subMenus;  // Menu only, one per entry (nullptr: none)
    bool singleChoice = false;

    // Canvas and TextLog
    bool fillWidth = true, fillHeight = true;

    // TextLog
    std::int16_t capacity = 1000;
    std::vector<char> buffer;  // capacity + 1 characters, used circularly
    std::int16_t startPos = 0, viewPos = 0, drawPos = 0, writePos = 0;
    std::int16_t penX = 0, penY = 0;
    std::int16_t textWidth = 0;
};

// Colour roles and other settings; the defaults are those of a 16-colour display.
struct ToolkitSettings {
    int FaceColor = 7;
    int ActiveFaceColor = 2;
    int LightEdgeColor = 15;
    int DarkEdgeColor = 0;
    int PaperColor = 15;
    int InkColor = 0;
    int OverwriteCursorColor = 12;
    int EditTextColor = 1;
    int InsertCursorColor = 14;
    int DesktopColor = 3;
    int DesktopPattern = 8;  // cross-hatch
    int TextLogCapacity = 1000;
    int FieldColumns = 16;
    bool AlwaysSaveUnder = false;
};

// Frame metrics: a window's client area lies FrameLeft, FrameTop (the title bar included),
// FrameRight and FrameBottom pixels inside its rectangle. Children are placed relative to the
// client area's top-left corner.
constexpr int FrameLeft = 5;
constexpr int FrameTop = 22;
constexpr int FrameRight = 5;
constexpr int FrameBottom = 5;
constexpr int FrameWidth = FrameLeft + FrameRight;   // window width less client width
constexpr int FrameHeight = FrameTop + FrameBottom;  // window height less client height

constexpr int StripHeight = 60;
constexpr int TabWidth = 40;
constexpr int MemoryReserve = 2000;

struct ToolkitState {
    std::deque<Widget> widgets;  // every widget ever created; never released
    Widget* CurrentContainer = nullptr;
    Widget* LastCreated = nullptr;
    Widget* TopWindow = nullptr;
    int EventCode = 0;
    int EventX = 0, EventY = 0;
    int EventButtons = 0;
    bool QuitRequested = false;
    bool MemoryOk = true;
    std::function<void()> IdleHook;
    Widget* RootMenu = nullptr;
    Widget* MenuResult = nullptr;
    Widget* OpenMenu = nullptr;  // the menu being tracked, for scripted sessions
    int OpenMenuX = 0, OpenMenuY = 0, OpenMenuWidth = 0, OpenMenuHeight = 0;
    bool InsertMode = false;
    std::string LastEditText;
    int PageLimit = -1;
    bool WholeWindowDrawing = false;  // on while a window draws all its children, or SetTitle
    ToolkitSettings settings;
};

ToolkitState& Toolkit();
void ResetToolkit();  // a fresh toolkit and pointer state, for tests

// Pointer state of the pointer module.
struct PointerState {
    int PointerX = 0, PointerY = 0;
    int PointerButtons = 0;
    bool NoMouse = false;
    bool shown = false;
    int arrowX = 0, arrowY = 0;
    bool keyPending = false;  // the keyboard pointer left a character key for the program
    int PointerStep = 8;
    std::vector<std::uint8_t> savedPixels;  // the 10x10 image under the arrow
    int pendingScan = 0;  // second half of an extended key read by ReadKey (0: none)
};

PointerState& Pointer();
