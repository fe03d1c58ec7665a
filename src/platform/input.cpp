// The mouse and keyboard services over one ordered queue of input events.
//
// Ordering rule: a keyboard service applies queued events only up to the next pointer or
// button change, which it leaves at the head of the queue; a mouse read applies events up
// to and including one such change. So keys typed after a click reach the keyboard buffer
// only once the click has been read, and no press is swallowed between two polls.
// Two exceptions keep a program that only polls the keyboard (a long computation) in
// touch: the user break acts at once wherever it lies in the queue, and after many
// keyboard calls without a mouse read the held-back pointer changes are simply applied,
// as a mouse driver would have done, so the keys behind them come through.
#include "platform/input.h"

#include <deque>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/fault_trap.h"

namespace platform {
namespace {

constexpr int ScreenMaxX = 639;  // the ranges a driver reset sets (the detected mode)
constexpr int ScreenMaxY = 479;
constexpr std::size_t KeyBufferCapacity = 256;  // keys beyond this are dropped
constexpr double PresentInterval = 0.04;        // seconds between presents while polling
// Keyboard calls without a mouse read after which pointer changes stop holding keys back;
// the event loop makes two or three between its mouse reads.
constexpr int UnreadPointerLimit = 16;

struct InputState {
    InputSource* source = nullptr;
    std::deque<InputEvent> ahead;  // events read from the source but not applied yet
    int keyCallsUnread = 0;        // keyboard calls since the last mouse read
    bool mouseAbsent = false;
    int x = ScreenMaxX / 2, y = ScreenMaxY / 2;
    int buttons = 0;
    int minX = 0, maxX = ScreenMaxX, minY = 0, maxY = ScreenMaxY;
    int mickeysX = 8, mickeysY = 16;
    int shift = 0;
    std::deque<Key> keys;
    double lastPresent = 0;
    std::function<void()> closeAction;
};

InputState& State() {
    static InputState state;
    return state;
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool NextEvent(InputEvent& event) {
    InputState& s = State();
    if (!s.ahead.empty()) {
        event = s.ahead.front();
        s.ahead.pop_front();
        return true;
    }
    return s.source != nullptr && s.source->Poll(event);
}

void ReadAhead() {
    InputState& s = State();
    InputEvent event;
    while (s.source != nullptr && s.source->Poll(event)) s.ahead.push_back(event);
}

// Whether applying the event would change the pointer position or the buttons.
bool ChangesPointer(const InputEvent& event) {
    const InputState& s = State();
    if (s.mouseAbsent) return false;
    switch (event.kind) {
        case InputEvent::Kind::PointerMove:
            return Clamp(event.x, s.minX, s.maxX) != s.x || Clamp(event.y, s.minY, s.maxY) != s.y;
        case InputEvent::Kind::Buttons:
            return event.buttons != s.buttons;
        case InputEvent::Kind::KeyPress:
        case InputEvent::Kind::Shift:
        case InputEvent::Kind::Break:
        case InputEvent::Kind::Close:
            return false;
    }
    return false;
}

void Apply(const InputEvent& event) {
    InputState& s = State();
    switch (event.kind) {
        case InputEvent::Kind::PointerMove:
            if (s.mouseAbsent) return;
            s.x = Clamp(event.x, s.minX, s.maxX);
            s.y = Clamp(event.y, s.minY, s.maxY);
            return;
        case InputEvent::Kind::Buttons:
            if (!s.mouseAbsent)
                s.buttons = event.buttons & (LeftButton | RightButton | MiddleButton);
            return;
        case InputEvent::Kind::KeyPress:
            if (s.keys.size() < KeyBufferCapacity) s.keys.push_back(event.key);
            return;
        case InputEvent::Kind::Shift:
            s.shift = event.shift;
            return;
        case InputEvent::Kind::Break:
            RunTimeExit(UserBreak);
        case InputEvent::Kind::Close:
            CloseRequested();
    }
}

// A long computation only polls: the screen is brought up to date now and then meanwhile.
void PresentIfDue() {
    InputState& s = State();
    double now = Seconds();
    if (now - s.lastPresent < PresentInterval) return;
    s.lastPresent = now;
    PresentScreen();
}

// Keyboard services: everything before the next pointer change.
void PumpKeys() {
    PresentIfDue();
    InputState& s = State();
    bool applyAll = ++s.keyCallsUnread > UnreadPointerLimit;
    InputEvent event;
    while (NextEvent(event)) {
        if (!applyAll && ChangesPointer(event)) {
            s.ahead.push_front(event);
            ReadAhead();
            for (const InputEvent& later : s.ahead) {
                if (later.kind == InputEvent::Kind::Break) RunTimeExit(UserBreak);
                if (later.kind == InputEvent::Kind::Close) CloseRequested();
            }
            return;
        }
        Apply(event);
    }
}

// Mouse services: everything up to and including the next pointer change.
void PumpPointer() {
    PresentIfDue();
    State().keyCallsUnread = 0;
    InputEvent event;
    while (NextEvent(event)) {
        bool change = ChangesPointer(event);
        Apply(event);
        if (change) return;
    }
}

}  // namespace

void SetInputSource(InputSource* source) {
    State().source = source;
    State().ahead.clear();
}

void SetMouseAbsent(bool absent) {
    State().mouseAbsent = absent;
}

void SetCloseAction(std::function<void()> action) {
    State().closeAction = std::move(action);
}

void CloseRequested() {
    std::function<void()> action;
    action.swap(State().closeAction);  // once: a close seen again while it runs is ignored
    if (action) action();
    RunTimeExit(0);
}

bool MouseReset() {
    InputState& s = State();
    if (s.mouseAbsent) return false;
    s.minX = 0;
    s.maxX = ScreenMaxX;
    s.minY = 0;
    s.maxY = ScreenMaxY;
    s.x = ScreenMaxX / 2;
    s.y = ScreenMaxY / 2;
    s.mickeysX = 8;
    s.mickeysY = 16;
    return true;
}

void MouseRead(int& x, int& y, int& buttons) {
    PumpPointer();
    const InputState& s = State();
    x = s.x;
    y = s.y;
    buttons = s.buttons;
}

void MouseSetPosition(int x, int y) {
    InputState& s = State();
    s.x = Clamp(x, s.minX, s.maxX);
    s.y = Clamp(y, s.minY, s.maxY);
}

void MouseSetRangeX(int minX, int maxX) {
    InputState& s = State();
    if (minX > maxX) std::swap(minX, maxX);
    s.minX = minX;
    s.maxX = maxX;
    s.x = Clamp(s.x, minX, maxX);
}

void MouseSetRangeY(int minY, int maxY) {
    InputState& s = State();
    if (minY > maxY) std::swap(minY, maxY);
    s.minY = minY;
    s.maxY = maxY;
    s.y = Clamp(s.y, minY, maxY);
}

// Positions arrive in screen pixels already, so the ratio is only kept.
void MouseSetMickeyRatio(int horizontal, int vertical) {
    State().mickeysX = horizontal;
    State().mickeysY = vertical;
}

bool KeyPeek(Key& key) {
    PumpKeys();
    const InputState& s = State();
    if (s.keys.empty()) return false;
    key = s.keys.front();
    return true;
}

Key KeyRead() {
    InputState& s = State();
    for (;;) {
        PumpKeys();
        if (!s.keys.empty()) {
            Key key = s.keys.front();
            s.keys.pop_front();
            return key;
        }
        // Waiting for a key: pointer changes ahead of it are applied, not waited on.
        if (!s.ahead.empty()) {
            PumpPointer();
            continue;
        }
        WaitForInput();
    }
}

int KeyShiftState() {
    PumpKeys();
    return State().shift;
}

bool ConsoleKeyWaiting() {
    PumpKeys();
    return !State().keys.empty();
}

void WaitForInput() {
    InputState& s = State();
    PresentScreen();
    s.lastPresent = Seconds();
    if (!s.ahead.empty() || s.source == nullptr) return;
    s.source->Wait();
}

void ResetInputServices() {
    InputState& s = State();
    InputSource* source = s.source;
    s = InputState{};
    s.source = source;
}

}  // namespace platform
