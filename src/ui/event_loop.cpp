// The event loop: one event per key or pointer change, routed to a window and a widget.
#include "platform/input.h"
#include "platform/speaker.h"
#include "ui/events.h"
#include "ui/toolkit_internal.h"

namespace {

// Turns keys and pointer changes into calls of widget handlers. RunEventLoop waits for one event,
// runs the idle hook and lets Dispatch find the window under the pointer and, in the top window,
// the child there. A left press first gets the toolkit's own reaction, which ends in onAction;
// what the toolkit does not handle goes to onEvent. Handlers read the event from the shared
// toolkit state, with EventX and EventY relative to the widget they belong to. Keys follow the
// pointer as well: there is no focused widget, and an event over no window is dropped.
Widget* WindowUnderPointer() {
    ToolkitState& g = Toolkit();
    const PointerState& p = Pointer();
    Widget* w = g.TopWindow;
    if (w == nullptr) return nullptr;
    // Windows form a ring through `below`, so the walk ends on coming back to the top one.
    // Starting there makes the uppermost window win where several overlap.
    do {
        if (ui::Contains(ui::RectOf(*w), p.PointerX, p.PointerY)) return w;
        w = w->below;
    } while (w != g.TopWindow);
    return nullptr;
}

// Blocks until the buttons are up. The caller runs onAction afterwards, wherever the pointer was
// released.
void PressButton(Widget& button) {
    DrawWidget(button, true);
    ShowPointer();
    WaitButtonsUp();
    HidePointer();
    DrawWidget(button, false);
}

// A left press on a widget: the toolkit's own reaction. False for a canvas, whose event
// procedure receives the press.
bool ReactToLeftPress(Widget& u) {
    HidePointer();
    switch (u.kind) {
        case WidgetKind::Button:
            PressButton(u);
            break;
        case WidgetKind::Field:
            ui::EditField(u);
            break;
        case WidgetKind::Choice:
            ui::ClickChoice(u);
            break;
        case WidgetKind::TextLog:
            // Scrolling belongs to the strip at the right edge: in a log 100 wide it starts at x =
            // 90.
            if (Toolkit().EventX > u.width - 11) ui::ScrollTextLog(u);
            break;
        case WidgetKind::Label:
            break;
        case WidgetKind::Canvas:
            return false;
        case WidgetKind::Window:
        case WidgetKind::Menu:
            break;  // never children
    }
    CallHandler(u.onAction, u);
    return true;
}

void DispatchOnWidget(Widget& w, Widget& u) {
    ToolkitState& g = Toolkit();
    ui::SetClientArea(w);
    g.EventX -= u.x;
    g.EventY -= u.y;
    // A canvas returns false here, so its left press goes on to onEvent below.
    if (g.EventCode == LeftPress && ReactToLeftPress(u)) return;
    if (g.EventCode == RightPress && u.popupMenu != nullptr) {
        PopupMenu(*u.popupMenu);
    } else {
        CallHandler(u.onEvent, u);
    }
}

void Dispatch() {
    ToolkitState& g = Toolkit();
    const PointerState& p = Pointer();
    for (;;) {
        Widget* w = WindowUnderPointer();
        if (w == nullptr) return;
        g.EventX = p.PointerX - w->x - FrameLeft;
        g.EventY = p.PointerY - w->y - FrameTop;
        // Children of a covered window are not looked up; a press there has to raise the window
        // first.
        Widget* u = w == g.TopWindow ? ui::ChildAt(*w, g.EventX, g.EventY) : nullptr;
        if (u != nullptr) {
            DispatchOnWidget(*w, *u);
            return;
        }
        // Codes 1000 to 1009 have 0 as the buttons held before, so they are presses. Releasing the
        // left button gives 1000 + 10 * 1 + 0 = 1010 and goes to the window's handler instead.
        bool press = g.EventCode >= ButtonChange && g.EventCode <= ButtonChange + 9;
        if (!press) {
            CallHandler(w->onEvent, *w);
            return;
        }
        if (w != g.TopWindow) {
            OpenWindow(*w);
            if (g.MemoryOk) continue;  // the same press acts on the raised window
            return;
        }
        if (g.EventCode == RightPress && w->popupMenu != nullptr) {
            PopupMenu(*w->popupMenu);
        } else if (g.EventCode > RightPress && w->closable) {
            // Waiting first keeps the release from reaching whatever lies under the closed window.
            WaitButtonsUp();
            CloseWindow(*w);
        } else if (g.EventCode == LeftPress) {
            ui::DragWindow(*w);
        }
        return;
    }
}

// Waits for the next event; false when the loop is to end while waiting.
bool WaitForEvent() {
    ToolkitState& g = Toolkit();
    PointerState& p = Pointer();
    g.EventCode = -1;
    for (;;) {
        if (KeyAvailable()) {
            g.EventCode = ReadKey();
            return true;
        }
        // PollPointer overwrites the shared pointer state, so the old values are needed for
        // comparison.
        int oldX = p.PointerX, oldY = p.PointerY, oldButtons = p.PointerButtons;
        PollPointer();
        // Buttons are tested before movement: when both change in one poll, a single button event
        // is reported, with the new position. Adding the right button to a held left one gives
        // 1000 + 10 * 1 + 3 = 1013.
        if (p.PointerButtons != oldButtons) {
            g.EventCode = ButtonChange + 10 * oldButtons + p.PointerButtons;
            return true;
        }
        if (p.PointerX != oldX || p.PointerY != oldY) {
            g.EventCode = p.PointerButtons == 0 ? PointerMoved : PointerDragged;
            return true;
        }
        if (p.keyPending) continue;  // the keyboard pointer left a key for the program
        ui::WaitForPointerInput();
        if (g.QuitRequested) return false;
    }
}

}  // namespace

namespace ui {

Widget* ChildAt(const Widget& window, int x, int y) {
    if (x < 0 || x > window.width - FrameWidth || y < 0 || y > window.height - FrameHeight)
        return nullptr;
    // The first child in list order wins where children overlap.
    for (Widget* c = window.nextChild; c != nullptr; c = c->nextChild) {
        if (Contains(RectOf(*c), x, y)) return c;
    }
    return nullptr;
}

}  // namespace ui

// Runs a handler with the pointer hidden and the top window's stored area as viewport. Afterwards
// the viewport is restored, while text, line and write mode go back to defaults; colour and fill
// stay as the handler left them. An empty handler changes nothing.
void CallHandler(const Handler& handler, Widget& widget) {
    if (!handler) return;
    ToolkitState& g = Toolkit();
    gr::ViewPort saved = gr::getviewsettings();
    if (g.TopWindow != nullptr) ui::UseClientViewport(*g.TopWindow);
    HidePointer();
    handler(widget);
    ui::SetViewport(saved);
    gr::settextstyle(gr::DefaultFont, 0, 1);
    gr::settextjustify(gr::LeftText, gr::TopText);
    gr::setlinestyle(gr::SolidLine, 0, 1);
    gr::setwritemode(gr::CopyPut);
}

void WaitButtonsUp() {
    for (;;) {
        PollPointer();
        if (Pointer().PointerButtons == 0) return;
        ui::WaitForPointerInput();
        if (Toolkit().QuitRequested) return;  // a scripted session ran out of input
    }
}

void Beep() {
    platform::Tone(1000, 10);
    // Callers test MemoryOk to learn that an operation was refused.
    Toolkit().MemoryOk = false;
}

void RunEventLoop() {
    ToolkitState& g = Toolkit();
    g.QuitRequested = false;
    // A handler ends the loop by setting QuitRequested; the event in progress is still finished.
    while (!g.QuitRequested) {
        ShowPointer();
        if (!WaitForEvent()) break;
        g.EventButtons = Pointer().PointerButtons;
        if (g.IdleHook) g.IdleHook();
        Dispatch();
    }
}

int RunDesktop(Widget& firstWindow) {
    OpenWindow(firstWindow);
    if (!Toolkit().MemoryOk) return 0;
    // Uses up the release of a button held during start-up, so it does not become the first event.
    WaitButtonsUp();
    RunEventLoop();
    return 0;
}
