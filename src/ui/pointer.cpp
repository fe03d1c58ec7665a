// The pointer: an arrow drawn by the toolkit, moved by the mouse or by the keyboard.
#include <algorithm>

#include "platform/input.h"
#include "ui/events.h"
#include "ui/toolkit_internal.h"

namespace {

// The arrow, relative to the hot spot.
constexpr int ArrowPoints[] = {0, 0, 9, 0, 7, 2, 9, 4, 4, 9, 2, 7, 0, 9};
// The points in ArrowPoints run from 0 to 9 on both axes, so the square saved and restored under
// the arrow is 10 pixels wide.
constexpr int ArrowSize = 10;

bool ShiftOrCaps(int shift) {
    return (shift & (platform::LeftShift | platform::RightShift | platform::CapsLock)) != 0;
}

bool ScrollLockOn() {
    return (platform::KeyShiftState() & platform::ScrollLock) != 0;
}

void PollMouse(PointerState& p) {
    int x = 0, y = 0, buttons = 0;
    platform::MouseRead(x, y, buttons);
    // Shift or Caps Lock turns a press of whichever button into ShiftedPressButtons. The test for
    // 0 keeps a release a release even while the key is still held.
    if (buttons != 0 && ShiftOrCaps(platform::KeyShiftState())) buttons = ShiftedPressButtons;
    p.PointerButtons = buttons;
    p.PointerX = x;
    p.PointerY = y;
    // The comparison is with the place where the arrow was drawn, so a mouse at rest does not make
    // the arrow flicker through a hide and a show.
    if (x != p.arrowX || y != p.arrowY) MovePointer(x, y);
}

// Handles at most one key per poll. Keys that steer the pointer are taken from the queue; a key
// meant for the program stays there, marked by keyPending for KeyAvailable to report.
void PollKeyboardPointer(PointerState& p) {
    int shift = platform::KeyShiftState();
    if ((shift & platform::ScrollLock) != 0) return;
    // Without Shift or Caps Lock a press lasts until the next poll: Enter gives 1, then this line
    // gives 0. With one of them on, the button stays down while the arrow keys move, which allows
    // a drag, until a second Enter flips it back.
    if (!ShiftOrCaps(shift)) p.PointerButtons = 0;
    // KeyAvailable clears this flag, so a key it has already reported is not thrown away here.
    if (p.keyPending) {
        platform::KeyRead();  // the program did not take it
        p.keyPending = false;
    }
    platform::Key key;
    if (!platform::KeyPeek(key)) return;
    switch (key.scan) {
        case platform::scan::Left:
            MovePointer(p.PointerX - p.PointerStep, p.PointerY);
            break;
        case platform::scan::Right:
            MovePointer(p.PointerX + p.PointerStep, p.PointerY);
            break;
        case platform::scan::Up:
            MovePointer(p.PointerX, p.PointerY - p.PointerStep);
            break;
        case platform::scan::Down:
            MovePointer(p.PointerX, p.PointerY + p.PointerStep);
            break;
        case platform::scan::Home:
            p.PointerStep = 1;
            break;
        case platform::scan::PgUp:
            p.PointerStep = 32;
            break;
        case platform::scan::PgDn:
            p.PointerStep = 8;
            break;
        case platform::scan::Enter:
            p.PointerButtons ^= 1;
            break;
        case platform::scan::Space:
            p.PointerButtons ^= 2;
            break;
        case platform::scan::Escape:
            p.PointerButtons ^= 4;
            break;
        case 0:
            p.keyPending = true;
            break;
        default:
            // A key that carries a character is left for the program. One without a character that
            // no case above handles is swallowed below.
            p.keyPending = key.character != 0;
            break;
    }
    if (!p.keyPending) platform::KeyRead();
}

}  // namespace

void InitPointer() {
    PointerState& p = Pointer();
    p.PointerButtons = 0;
    p.PointerX = gr::getmaxx() / 2;
    p.PointerY = gr::getmaxy() / 2;
    p.shown = false;
    p.keyPending = false;
    p.pendingScan = 0;
    p.NoMouse = !platform::MouseReset();
    if (!p.NoMouse) {
        platform::MouseSetRangeX(0, gr::getmaxx());
        platform::MouseSetRangeY(0, gr::getmaxy());
        platform::MouseSetMickeyRatio(8, 16);
        platform::MouseSetPosition(p.PointerX, p.PointerY);
    }
    p.savedPixels.assign(gr::imagesize(0, 0, ArrowSize - 1, ArrowSize - 1), 0);
    p.arrowX = p.PointerX;
    p.arrowY = p.PointerY;
    p.PointerStep = 8;
}

// Saves the pixels under the arrow, then draws it. Calls do not nest: a second one does nothing,
// and a single HidePointer undoes it. Whatever is drawn under a visible arrow is overwritten by
// the saved pixels at the next hide.
void ShowPointer() {
    PointerState& p = Pointer();
    if (p.shown) return;
    ui::KeepDrawingState keep;
    int maxX = gr::getmaxx(), maxY = gr::getmaxy();
    ui::FullScreenViewport();
    // Near an edge only the part on screen is saved. With maxX 639 and arrowX 635, right is 639
    // and five columns are kept.
    int right = std::min(p.arrowX + ArrowSize - 1, maxX);
    int bottom = std::min(p.arrowY + ArrowSize - 1, maxY);
    p.savedPixels.resize(gr::imagesize(p.arrowX, p.arrowY, right, bottom));
    gr::getimage(p.arrowX, p.arrowY, right, bottom, p.savedPixels.data());
    // The hot spot becomes the origin, so ArrowPoints can be drawn as they stand.
    gr::setviewport(p.arrowX, p.arrowY, maxX, maxY, true);
    gr::setwritemode(gr::CopyPut);
    gr::setlinestyle(gr::SolidLine, 0, 1);
    gr::setfillstyle(gr::SolidFill, 0);
    gr::setcolor(15);
    gr::fillpoly(7, ArrowPoints);
    p.shown = true;
}

void HidePointer() {
    PointerState& p = Pointer();
    if (!p.shown) return;
    ui::KeepDrawingState keep;
    ui::FullScreenViewport();
    gr::putimage(p.arrowX, p.arrowY, p.savedPixels.data(), gr::CopyImage);
    p.shown = false;
}

void MovePointer(int x, int y) {
    PointerState& p = Pointer();
    bool wasShown = p.shown;
    // The hide has to come before arrowX and arrowY change, because HidePointer puts the saved
    // pixels back at those coordinates.
    HidePointer();
    x = std::clamp(x, 0, gr::getmaxx());
    y = std::clamp(y, 0, gr::getmaxy());
    p.arrowX = p.PointerX = x;
    p.arrowY = p.PointerY = y;
    // The mouse is told the clamped position, so the next PollMouse starts from where the arrow
    // really is.
    if (!p.NoMouse) platform::MouseSetPosition(x, y);
    if (wasShown) ShowPointer();
}

void PollPointer() {
    PointerState& p = Pointer();
    if (p.NoMouse) {
        PollKeyboardPointer(p);
    } else {
        PollMouse(p);
    }
}

bool KeyAvailable() {
    PointerState& p = Pointer();
    if (p.pendingScan != 0) return true;
    bool result;
    // While the keyboard steers a visible pointer, a waiting key may be only a pointer movement,
    // so the answer comes from the last poll and not from the console.
    if (p.NoMouse && !ScrollLockOn() && p.shown) {
        result = p.keyPending;
    } else {
        result = platform::ConsoleKeyWaiting();
    }
    p.keyPending = false;
    return result;
}

// A key without a character takes two calls: the first returns 0 and stores the scan code, the
// second returns that code and clears it.
int ReadKey() {
    PointerState& p = Pointer();
    if (p.pendingScan != 0) {
        int scan = p.pendingScan;
        p.pendingScan = 0;
        return scan;
    }
    platform::Key key = platform::KeyRead();
    if (key.character == 0) {
        p.pendingScan = key.scan;
        return 0;
    }
    return key.character & 0xFF;
}

namespace ui {

void WaitForPointerInput() {
    platform::Key key;
    // A key already waiting belongs to the next PollPointer, so there is nothing to block for.
    if (Pointer().NoMouse && !ScrollLockOn() && platform::KeyPeek(key)) return;
    platform::WaitForInput();
}

}  // namespace ui
