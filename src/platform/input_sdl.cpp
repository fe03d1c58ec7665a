// The window's input source: SDL events turned into the low-level events of the services.
#include <SDL.h>

#include <deque>

#include "platform/display_sdl.h"
#include "platform/fault_trap.h"
#include "platform/input.h"
#include "platform/key_map.h"

namespace platform {
namespace {

// Turns SDL events into the ordered low-level events that the input services poll. Poll translates
// SDL events until one of them queues something, then hands the queue out one entry at a time,
// since a single SDL event can yield several. The last reported shift state, buttons and position
// are kept, so an unchanged state queues nothing. A mouse button without a bit of its own maps to
// 0 and therefore changes nothing.
int ButtonBit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return LeftButton;
        case SDL_BUTTON_RIGHT:
            return RightButton;
        case SDL_BUTTON_MIDDLE:
            return MiddleButton;
        default:
            return 0;
    }
}

class WindowInput : public InputSource {
  public:
    WindowInput() { window::SetInputAttached(true); }
    ~WindowInput() override { window::SetInputAttached(false); }

    bool Poll(InputEvent& event) override {
        // Entries already queued are delivered even after the window has closed; SDL is asked only
        // when none are left.
        if (queue_.empty() && window::IsOpen()) {
            MaskedFaults masked;
            SDL_Event e;
            while (queue_.empty() && SDL_PollEvent(&e)) Translate(e);
        }
        if (queue_.empty()) return false;
        event = queue_.front();
        queue_.pop_front();
        return true;
    }

    // Blocks until the window system has an event: an exposure is one too, and the
    // repaint follows it, so an idle desktop does not wake at all.
    void Wait() override {
        if (!queue_.empty() || !window::IsOpen()) return;
        MaskedFaults masked;
        // With a null argument SDL leaves the event in its own queue, so the next Poll still finds
        // it.
        SDL_WaitEvent(nullptr);
    }

  private:
    void Push(const InputEvent& event) { queue_.push_back(event); }

    void UpdateShift(Uint16 modifiers) {
        int shift = ShiftStateFromModifiers(modifiers);
        if (shift == shift_) return;
        shift_ = shift;
        Push(ShiftEvent(shift));
    }

    void MoveTo(int windowX, int windowY) {
        int x = 0, y = 0;
        WindowToScreen(window::Geometry(), windowX, windowY, x, y);
        // When the window is scaled up, several window pixels fall on one screen pixel; moves
        // within it are dropped.
        if (x == x_ && y == y_) return;
        x_ = x;
        y_ = y;
        Push(PointerMoveEvent(x, y));
    }

    void Break() { Push(BreakEvent()); }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN: {
                // Sent ahead of the key, so the shift state is already current when the keystroke
                // is applied.
                UpdateShift(e.key.keysym.mod);
                if (IsUserBreak(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod)) {
                    Break();
                    return;
                }
                Key key;
                // Keys that MapKey refuses, such as Shift itself, add no keystroke. SDL repeats
                // this event while a key is held, so auto-repeat comes through as further
                // keystrokes.
                if (MapKey(e.key.keysym.scancode, e.key.keysym.mod, key)) Push(KeyPressEvent(key));
                return;
            }
            case SDL_KEYUP:
                UpdateShift(e.key.keysym.mod);
                return;
            case SDL_MOUSEMOTION:
                MoveTo(e.motion.x, e.motion.y);
                return;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // The position goes first, so the press is applied at the place where it happened.
                MoveTo(e.button.x, e.button.y);
                int bit = ButtonBit(e.button.button);
                // With left held (1), pressing right gives 1 | 2 = 3; releasing left then leaves 3
                // & ~1 = 2.
                int buttons = e.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
                if (buttons == buttons_) return;
                buttons_ = buttons;
                Push(ButtonsEvent(buttons));
                return;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    Push(CloseEvent());
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    UpdateShift(SDL_GetModState());  // lock keys changed in other windows
                } else {
                    window::HandleWindowEvent(e);
                }
                return;
            case SDL_QUIT:
                // Closing the last window can raise this as well as the window's close event.
                // CloseRequested takes its action out before running it, so a second request does
                // not run it again.
                Push(CloseEvent());
                return;
            default:
                return;
        }
    }

    std::deque<InputEvent> queue_;
    int shift_ = 0;
    int buttons_ = 0;
    // Off the screen, so that even a first move to 0, 0 is reported.
    int x_ = -1, y_ = -1;
};

}  // namespace

std::unique_ptr<InputSource> OpenWindowInput() {
    if (!window::IsOpen()) return nullptr;
    return std::make_unique<WindowInput>();
}

}  // namespace platform
