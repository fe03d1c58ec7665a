// Mouse and keyboard services with the semantics of the old PC drivers, fed by an input
// source (window events or a script) through one ordered queue of low-level events.
#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace platform {

// Shift-state bits reported by KeyShiftState.
enum ShiftBits : int {
    RightShift = 1 << 0,
    LeftShift = 1 << 1,
    CtrlKey = 1 << 2,
    AltKey = 1 << 3,
    ScrollLock = 1 << 4,
    NumLock = 1 << 5,
    CapsLock = 1 << 6,
};

// Mouse button bits.
enum ButtonBits : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// A keystroke as the keyboard buffer holds it: PC scan code and character (0 for extended keys).
struct Key {
    int scan = 0;
    int character = 0;
};

// PC scan codes of the keys the toolkit, the program, scripts and tests name.
namespace scan {
enum : int {
    Escape = 1,
    Backspace = 14,
    Tab = 15,
    Enter = 28,
    Space = 57,
    F1 = 59,
    F2 = 60,
    F3 = 61,
    F4 = 62,
    F5 = 63,
    F6 = 64,
    F7 = 65,
    F8 = 66,
    F9 = 67,
    F10 = 68,
    Home = 71,
    Up = 72,
    PgUp = 73,
    Left = 75,
    Right = 77,
    End = 79,
    Down = 80,
    PgDn = 81,
    Insert = 82,
    Delete = 83,
};
}  // namespace scan

// One low-level event of an input source.
struct InputEvent {
    enum class Kind {
        PointerMove,
        Buttons,
        KeyPress,
        Shift,
        Break,
        Close
    } kind = Kind::PointerMove;
    int x = 0, y = 0;  // PointerMove: screen pixels
    int buttons = 0;   // Buttons: the new button bits
    Key key;           // KeyPress
    int shift = 0;     // Shift: the new shift-state bits
};

// One event of each kind, as input sources and scripts build them.
inline InputEvent PointerMoveEvent(int x, int y) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerMove;
    e.x = x;
    e.y = y;
    return e;
}
inline InputEvent ButtonsEvent(int buttons) {
    InputEvent e;
    e.kind = InputEvent::Kind::Buttons;
    e.buttons = buttons;
    return e;
}
inline InputEvent KeyPressEvent(Key key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyPress;
    e.key = key;
    return e;
}
inline InputEvent ShiftEvent(int shift) {
    InputEvent e;
    e.kind = InputEvent::Kind::Shift;
    e.shift = shift;
    return e;
}
inline InputEvent BreakEvent() {
    InputEvent e;
    e.kind = InputEvent::Kind::Break;
    return e;
}
inline InputEvent CloseEvent() {  // the window's close button
    InputEvent e;
    e.kind = InputEvent::Kind::Close;
    return e;
}

// Where events come from. Poll never blocks; Wait blocks until an event may be there.
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual bool Poll(InputEvent& event) = 0;
    virtual void Wait() = 0;
};

// A queue of scripted events. When the program asks for input and the queue is empty, the
// starved callback runs once (it may push more events); if it pushes nothing, Wait returns
// and the caller polls again.
class ScriptInput : public InputSource {
  public:
    ScriptInput() = default;
    ScriptInput(const ScriptInput&) = delete;
    ScriptInput& operator=(const ScriptInput&) = delete;
    void Push(const InputEvent& event);
    bool Empty() const;
    std::function<void()> starved;
    bool Poll(InputEvent& event) override;
    void Wait() override;

  private:
    std::deque<InputEvent> events_;
};

// The events of the window opened by OpenWindowDisplay: pointer positions in screen pixels
// (window pixels divided by the scale), PC keys, shift state, Ctrl+Break as the user break
// and the close button. nullptr when no window is open.
std::unique_ptr<InputSource> OpenWindowInput();

// The close button asks the program to end: the action set here runs (the program's orderly
// end), then the program ends through the exit routine with status 0. It acts at once
// wherever it lies in the queue, as the user break does.
void SetCloseAction(std::function<void()> action);
[[noreturn]] void CloseRequested();

// The services. Each call first applies queued events in order until one pointer or button
// change has been applied (keys go to the keyboard buffer), so every poll sees one change.
// A keyboard service stops before that change and leaves it for the next mouse read, so no
// press or release is lost between two polls and keys stay behind the clicks before them.
// The user break acts at once wherever it lies; and a program that polls only the keyboard
// (many keyboard calls without a mouse read) gets the held-back pointer changes applied so
// the keys behind them come through.
void SetInputSource(InputSource* source);
void SetMouseAbsent(bool absent);  // --no-mouse: MouseReset then reports no driver

bool MouseReset();  // presence test; also resets the position to the screen centre
void MouseRead(int& x, int& y, int& buttons);
void MouseSetPosition(int x, int y);
void MouseSetRangeX(int minX, int maxX);
void MouseSetRangeY(int minY, int maxY);
void MouseSetMickeyRatio(int horizontal, int vertical);

bool KeyPeek(Key& key);  // the next key, left in the buffer
Key KeyRead();           // removes the next key, waiting for one
int KeyShiftState();
bool ConsoleKeyWaiting();

// The idle wait: presents the screen, then blocks until input may have arrived.
void WaitForInput();

// Fresh state for a test: empty buffer, centred mouse, no shift keys.
void ResetInputServices();

}  // namespace platform
