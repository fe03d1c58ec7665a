// Window-system keys to PC keystrokes.
#include "platform/key_map.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks how SDL scancodes and modifier masks become PC keystrokes, each a scan code with a
// character, and how modifier masks become shift-state bits. MapKey fills the keystroke and
// returns true, or returns false for a key that produces none. A character of 0 means the key has
// no character and only its scan code identifies it. The tests share no state and can run in any
// order.
struct KeyCase {
    SDL_Scancode scancode;
    Uint16 modifiers;
    int scan, character;
};

// For letters Shift and Caps Lock cancel each other, so A with both gives 'a'; Caps Lock leaves
// digits alone. Ctrl with a letter gives its place in the alphabet: R is the 18th, hence 18. Alt
// keeps the scan code but drops the character.
TEST(KeyMap, GivesPcScanCodesAndCharacters) {
    // Some combinations change the scan code itself: F1 goes from 59 to 84 with Shift, and Left
    // from 75 to 115 with Ctrl. Keypad 7 shares scan code 71 with Home and gives '7' only under
    // Num Lock; on keypad 8, Shift cancels Num Lock again. KMOD_SHIFT holds the bits of both Shift
    // keys.
    const KeyCase cases[] = {
        {SDL_SCANCODE_UP, KMOD_NONE, 72, 0},
        {SDL_SCANCODE_LEFT, KMOD_NONE, 75, 0},
        {SDL_SCANCODE_RIGHT, KMOD_NONE, 77, 0},
        {SDL_SCANCODE_DOWN, KMOD_NONE, 80, 0},
        {SDL_SCANCODE_HOME, KMOD_NONE, 71, 0},
        {SDL_SCANCODE_END, KMOD_NONE, 79, 0},
        {SDL_SCANCODE_PAGEUP, KMOD_NONE, 73, 0},
        {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 81, 0},
        {SDL_SCANCODE_INSERT, KMOD_NONE, 82, 0},
        {SDL_SCANCODE_DELETE, KMOD_NONE, 83, 0},
        {SDL_SCANCODE_RETURN, KMOD_NONE, 28, 13},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 28, 13},
        {SDL_SCANCODE_SPACE, KMOD_NONE, 57, 32},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, 1, 27},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 14, 8},
        {SDL_SCANCODE_TAB, KMOD_NONE, 15, 9},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, 15, 0},
        {SDL_SCANCODE_F1, KMOD_NONE, 59, 0},
        {SDL_SCANCODE_F10, KMOD_NONE, 68, 0},
        {SDL_SCANCODE_F1, KMOD_SHIFT, 84, 0},
        {SDL_SCANCODE_A, KMOD_NONE, 30, 'a'},
        {SDL_SCANCODE_A, KMOD_LSHIFT, 30, 'A'},
        {SDL_SCANCODE_A, KMOD_CAPS, 30, 'A'},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 30, 'a'},
        {SDL_SCANCODE_Z, KMOD_NONE, 44, 'z'},
        {SDL_SCANCODE_M, KMOD_NONE, 50, 'm'},
        {SDL_SCANCODE_1, KMOD_NONE, 2, '1'},
        {SDL_SCANCODE_1, KMOD_SHIFT, 2, '!'},
        {SDL_SCANCODE_1, KMOD_CAPS, 2, '1'},
        {SDL_SCANCODE_0, KMOD_NONE, 11, '0'},
        {SDL_SCANCODE_MINUS, KMOD_NONE, 12, '-'},
        {SDL_SCANCODE_EQUALS, KMOD_SHIFT, 13, '+'},
        {SDL_SCANCODE_PERIOD, KMOD_NONE, 52, '.'},
        {SDL_SCANCODE_COMMA, KMOD_SHIFT, 51, '<'},
        {SDL_SCANCODE_SLASH, KMOD_SHIFT, 53, '?'},
        {SDL_SCANCODE_SEMICOLON, KMOD_SHIFT, 39, ':'},
        {SDL_SCANCODE_APOSTROPHE, KMOD_SHIFT, 40, '"'},
        {SDL_SCANCODE_BACKSLASH, KMOD_NONE, 43, '\\'},
        {SDL_SCANCODE_LEFTBRACKET, KMOD_NONE, 26, '['},
        {SDL_SCANCODE_GRAVE, KMOD_SHIFT, 41, '~'},
        {SDL_SCANCODE_R, KMOD_LCTRL, 19, 18},
        {SDL_SCANCODE_A, KMOD_RCTRL, 30, 1},
        {SDL_SCANCODE_X, KMOD_LALT, 45, 0},
        {SDL_SCANCODE_KP_7, KMOD_NUM, 71, '7'},
        {SDL_SCANCODE_KP_7, KMOD_NONE, 71, 0},
        {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_SHIFT, 72, 0},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 83, '.'},
        {SDL_SCANCODE_KP_MINUS, KMOD_NONE, 74, '-'},
        {SDL_SCANCODE_LEFT, KMOD_LCTRL, 115, 0},
        {SDL_SCANCODE_F11, KMOD_NONE, 133, 0},
    };
    for (const KeyCase& c : cases) {
        // The same key appears in several rows, so the trace needs the modifier mask to tell them
        // apart.
        SCOPED_TRACE(std::string(SDL_GetScancodeName(c.scancode)) + " mod " +
                     std::to_string(c.modifiers));
        Key key;
        // A key that fails to map ends the whole test, since its scan code and character would
        // mean nothing; wrong values only fail their own row.
        ASSERT_TRUE(MapKey(c.scancode, c.modifiers, key));
        EXPECT_EQ(key.scan, c.scan);
        EXPECT_EQ(key.character, c.character);
    }
}

TEST(KeyMap, ModifierKeysAndUnknownKeysGiveNoKeystroke) {
    // Keypad 5 belongs here because, without Num Lock, it has no cursor function to report.
    for (SDL_Scancode s : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT,
                           SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_APPLICATION, SDL_SCANCODE_KP_5}) {
        SCOPED_TRACE(SDL_GetScancodeName(s));
        Key key;
        EXPECT_FALSE(MapKey(s, KMOD_NONE, key));
    }
}

TEST(KeyMap, CtrlBreakIsTheUserBreak) {
    // Pause and Ctrl are both required; neither Pause alone nor Ctrl+C counts.
    EXPECT_TRUE(IsUserBreak(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL));
    EXPECT_FALSE(IsUserBreak(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE));
    EXPECT_FALSE(IsUserBreak(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL));
}

TEST(KeyMap, ShiftStateBits) {
    // The two Shift keys keep separate bits, while a Ctrl or Alt key on either side reports
    // through a bit not named for a side.
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_RSHIFT), RightShift);
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_LSHIFT), LeftShift);
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_LCTRL), CtrlKey);
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_RALT), AltKey);
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_SCROLL), ScrollLock);
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_NUM), NumLock);
    EXPECT_EQ(ShiftStateFromModifiers(KMOD_CAPS | KMOD_LSHIFT), CapsLock | LeftShift);
    // Pins the numeric values, bit 0 and bit 6 as in the PC BIOS shift flags, so renumbering the
    // constants fails here even if the mapping stays consistent.
    EXPECT_EQ(RightShift, 1);
    EXPECT_EQ(CapsLock, 64);
}

}  // namespace
}  // namespace platform
