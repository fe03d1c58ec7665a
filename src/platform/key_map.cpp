// PC keystrokes for window-system keys: scan codes of the US layout, characters after
// Shift, Caps Lock, Ctrl and Alt as the keyboard services of the PC give them.
#include "platform/key_map.h"

#include <SDL_keycode.h>

namespace platform {
namespace {

// A key with a character: scan code, character plain and with Shift.
struct CharacterKey {
    // Names a physical key position, so a key gives its US character whatever layout the host
    // uses.
    SDL_Scancode scancode;
    int scan;
    // MapKey recognises a letter by a plain character in a..z and computes its Ctrl code from it,
    // so letters must be entered in lower case here.
    char plain, shifted;
};

// MapKey stops at the first row with a matching scancode, so a scancode belongs in one row only.
// Two different keys may share a PC scan code, as the two backslash keys do with 43.
constexpr CharacterKey CharacterKeys[] = {
    {SDL_SCANCODE_1, 2, '1', '!'},
    {SDL_SCANCODE_2, 3, '2', '@'},
    {SDL_SCANCODE_3, 4, '3', '#'},
    {SDL_SCANCODE_4, 5, '4', '$'},
    {SDL_SCANCODE_5, 6, '5', '%'},
    {SDL_SCANCODE_6, 7, '6', '^'},
    {SDL_SCANCODE_7, 8, '7', '&'},
    {SDL_SCANCODE_8, 9, '8', '*'},
    {SDL_SCANCODE_9, 10, '9', '('},
    {SDL_SCANCODE_0, 11, '0', ')'},
    {SDL_SCANCODE_MINUS, 12, '-', '_'},
    {SDL_SCANCODE_EQUALS, 13, '=', '+'},
    {SDL_SCANCODE_Q, 16, 'q', 'Q'},
    {SDL_SCANCODE_W, 17, 'w', 'W'},
    {SDL_SCANCODE_E, 18, 'e', 'E'},
    {SDL_SCANCODE_R, 19, 'r', 'R'},
    {SDL_SCANCODE_T, 20, 't', 'T'},
    {SDL_SCANCODE_Y, 21, 'y', 'Y'},
    {SDL_SCANCODE_U, 22, 'u', 'U'},
    {SDL_SCANCODE_I, 23, 'i', 'I'},
    {SDL_SCANCODE_O, 24, 'o', 'O'},
    {SDL_SCANCODE_P, 25, 'p', 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 26, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, 27, ']', '}'},
    {SDL_SCANCODE_A, 30, 'a', 'A'},
    {SDL_SCANCODE_S, 31, 's', 'S'},
    {SDL_SCANCODE_D, 32, 'd', 'D'},
    {SDL_SCANCODE_F, 33, 'f', 'F'},
    {SDL_SCANCODE_G, 34, 'g', 'G'},
    {SDL_SCANCODE_H, 35, 'h', 'H'},
    {SDL_SCANCODE_J, 36, 'j', 'J'},
    {SDL_SCANCODE_K, 37, 'k', 'K'},
    {SDL_SCANCODE_L, 38, 'l', 'L'},
    {SDL_SCANCODE_SEMICOLON, 39, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 40, '\'', '"'},
    {SDL_SCANCODE_GRAVE, 41, '`', '~'},
    {SDL_SCANCODE_BACKSLASH, 43, '\\', '|'},
    {SDL_SCANCODE_NONUSBACKSLASH, 43, '\\', '|'},
    {SDL_SCANCODE_Z, 44, 'z', 'Z'},
    {SDL_SCANCODE_X, 45, 'x', 'X'},
    {SDL_SCANCODE_C, 46, 'c', 'C'},
    {SDL_SCANCODE_V, 47, 'v', 'V'},
    {SDL_SCANCODE_B, 48, 'b', 'B'},
    {SDL_SCANCODE_N, 49, 'n', 'N'},
    {SDL_SCANCODE_M, 50, 'm', 'M'},
    {SDL_SCANCODE_COMMA, 51, ',', '<'},
    {SDL_SCANCODE_PERIOD, 52, '.', '>'},
    {SDL_SCANCODE_SLASH, 53, '/', '?'},
    {SDL_SCANCODE_SPACE, 57, ' ', ' '},
};

// Keys without a character (character 0): scan code plain, with Ctrl and with Alt (0: none).
struct ExtendedKey {
    SDL_Scancode scancode;
    // The plain scan code is also the link from the keypad: MapKey looks up a keypad key's
    // movement by this value.
    int scan, ctrlScan, altScan;
};

constexpr ExtendedKey ExtendedKeys[] = {
    {SDL_SCANCODE_HOME, 71, 119, 151},   {SDL_SCANCODE_UP, 72, 141, 152},
    {SDL_SCANCODE_PAGEUP, 73, 132, 153}, {SDL_SCANCODE_LEFT, 75, 115, 155},
    {SDL_SCANCODE_RIGHT, 77, 116, 157},  {SDL_SCANCODE_END, 79, 117, 159},
    {SDL_SCANCODE_DOWN, 80, 145, 160},   {SDL_SCANCODE_PAGEDOWN, 81, 118, 161},
    {SDL_SCANCODE_INSERT, 82, 146, 162}, {SDL_SCANCODE_DELETE, 83, 147, 163},
};

// The keypad: with Num Lock (inverted by Shift) a digit, otherwise the extended key.
struct KeypadKey {
    SDL_Scancode scancode;
    int scan;
    char digit;
};

// Except for the centre key (76) and its digit 5, each scan code here must also occur in
// ExtendedKeys; otherwise MapKey would report success without having set the key.
constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 71, '7'}, {SDL_SCANCODE_KP_8, 72, '8'},      {SDL_SCANCODE_KP_9, 73, '9'},
    {SDL_SCANCODE_KP_4, 75, '4'}, {SDL_SCANCODE_KP_5, 76, '5'},      {SDL_SCANCODE_KP_6, 77, '6'},
    {SDL_SCANCODE_KP_1, 79, '1'}, {SDL_SCANCODE_KP_2, 80, '2'},      {SDL_SCANCODE_KP_3, 81, '3'},
    {SDL_SCANCODE_KP_0, 82, '0'}, {SDL_SCANCODE_KP_PERIOD, 83, '.'},
};

// SDL's combined masks such as KMOD_CTRL hold the left and right bits, so a non-zero result means
// that either side is down.
bool Has(Uint16 modifiers, int mask) {
    return (modifiers & mask) != 0;
}

Key Make(int scan, int character) {
    return Key{scan, character};
}

// Relies on SDL numbering F1 to F10 consecutively, and F11 with F12. When several modifiers are
// held, Alt wins over Ctrl and Ctrl over Shift.
bool MapFunctionKey(SDL_Scancode scancode, Uint16 m, Key& key) {
    int n = 0;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        n = scancode - SDL_SCANCODE_F1;
    else if (scancode == SDL_SCANCODE_F11 || scancode == SDL_SCANCODE_F12)
        n = 10 + (scancode - SDL_SCANCODE_F11);
    else
        return false;
    if (n >= 10) {  // F11, F12 only exist as extended codes
        // Each modifier has a pair of neighbouring codes, F11 then F12. Ctrl+F12 has n = 11 and
        // gives 137 + 11 - 10 = 138.
        int base = Has(m, KMOD_ALT)     ? 139
                   : Has(m, KMOD_CTRL)  ? 137
                   : Has(m, KMOD_SHIFT) ? 135
                                        : 133;
        key = Make(base + n - 10, 0);
        return true;
    }
    // Each modifier has a run of ten codes: Shift+F3 has n = 2 and gives 84 + 2 = 86.
    int base = Has(m, KMOD_ALT) ? 104 : Has(m, KMOD_CTRL) ? 94 : Has(m, KMOD_SHIFT) ? 84 : 59;
    key = Make(base + n, 0);
    return true;
}

// Handles the keys whose character is a control code, and the keypad operators, which give the
// same keystroke under every modifier.
bool MapControlKey(SDL_Scancode scancode, Uint16 m, Key& key) {
    bool ctrl = Has(m, KMOD_CTRL);
    bool alt = Has(m, KMOD_ALT);
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE:
            key = Make(1, alt ? 0 : 27);
            return true;
        case SDL_SCANCODE_BACKSPACE:
            // Alt is tested first, so Ctrl+Alt+Backspace carries character 0 and not 127.
            key = Make(14, alt ? 0 : ctrl ? 127 : 8);
            return true;
        case SDL_SCANCODE_TAB:
            // Shift+Tab keeps scan code 15 but has character 0, which is what tells it from a
            // plain Tab with 9. Ctrl+Tab has a scan code of its own.
            key = Make(ctrl ? 148 : 15, (Has(m, KMOD_SHIFT) || ctrl || alt) ? 0 : 9);
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
            key = Make(28, alt ? 0 : ctrl ? 10 : 13);
            return true;
        case SDL_SCANCODE_KP_ENTER:
            // Unlike the main Enter key, Alt does not clear the character here.
            key = Make(28, ctrl ? 10 : 13);
            return true;
        case SDL_SCANCODE_KP_DIVIDE:
            key = Make(53, '/');
            return true;
        case SDL_SCANCODE_KP_MULTIPLY:
            key = Make(55, '*');
            return true;
        case SDL_SCANCODE_KP_MINUS:
            key = Make(74, '-');
            return true;
        case SDL_SCANCODE_KP_PLUS:
            key = Make(78, '+');
            return true;
        default:
            return false;
    }
}

}  // namespace

// Tries function keys, control keys, extended keys, the keypad and character keys in that order. A
// false result means that the combination has no PC keystroke, and the key argument is then left
// untouched.
bool MapKey(SDL_Scancode scancode, Uint16 m, Key& key) {
    const bool shift = Has(m, KMOD_SHIFT);
    const bool ctrl = Has(m, KMOD_CTRL);
    const bool alt = Has(m, KMOD_ALT);
    if (MapFunctionKey(scancode, m, key) || MapControlKey(scancode, m, key)) return true;
    for (const ExtendedKey& e : ExtendedKeys) {
        if (e.scancode != scancode) continue;
        // Alt wins over Ctrl, and Shift makes no difference: Ctrl+Left gives 115, Alt+Left and
        // Ctrl+Alt+Left give 155.
        int scan = alt ? e.altScan : ctrl ? e.ctrlScan : e.scan;
        key = Make(scan, 0);
        return true;
    }
    for (const KeypadKey& k : KeypadKeys) {
        if (k.scancode != scancode) continue;
        // Exactly one of Num Lock and Shift selects digits: Num Lock alone types 7, both together
        // give Home, and Shift without Num Lock types 7 again.
        bool digits = Has(m, KMOD_NUM) != shift;
        if (digits && !ctrl && !alt) {
            key = Make(k.scan, k.digit);
            return true;
        }
        if (k.scan == 76) return false;  // the centre key has no movement
        // Borrows the Ctrl code from the matching extended key: Ctrl with keypad 7 finds scan code
        // 71 and gives 119. Alt alone gives the plain movement code.
        for (const ExtendedKey& e : ExtendedKeys)
            if (e.scan == k.scan) key = Make(ctrl ? e.ctrlScan : e.scan, 0);
        return true;
    }
    for (const CharacterKey& c : CharacterKeys) {
        if (c.scancode != scancode) continue;
        bool letter = c.plain >= 'a' && c.plain <= 'z';
        // Alt removes the character, so only the scan code identifies the key. Letters keep
        // theirs; the top row moves up by 118, so Alt+1 gives 2 + 118 = 120 and Alt+= gives 131.
        // Other character keys, the space bar included, give no keystroke with Alt.
        if (alt) {
            if (letter)
                key = Make(c.scan, 0);
            else if (c.scan >= 2 && c.scan <= 13)
                key = Make(c.scan + 118, 0);  // Alt+1 .. Alt+=
            else
                return false;
            return true;
        }
        if (ctrl) {
            // Letters become control codes 1 to 26: Ctrl+C gives 'c' - 'a' + 1 = 3. A few other
            // keys supply 27 to 31, and Ctrl+2 gives character 0, recognisable only by its scan
            // code 3. The remaining digits and punctuation give no keystroke with Ctrl.
            if (letter)
                key = Make(c.scan, c.plain - 'a' + 1);
            else if (c.plain == '[')
                key = Make(c.scan, 27);
            else if (c.plain == '\\')
                key = Make(c.scan, 28);
            else if (c.plain == ']')
                key = Make(c.scan, 29);
            else if (c.plain == '6')
                key = Make(c.scan, 30);
            else if (c.plain == '-')
                key = Make(c.scan, 31);
            else if (c.plain == '2')
                key = Make(c.scan, 0);
            else if (c.plain == ' ')
                key = Make(c.scan, ' ');
            else
                return false;
            return true;
        }
        bool upper = shift;
        // Caps Lock inverts Shift for letters only: with both active A types 'a', while the 1 key
        // still types '!'.
        if (letter && Has(m, KMOD_CAPS)) upper = !upper;
        key = Make(c.scan, upper ? c.shifted : c.plain);
        return true;
    }
    return false;
}

// Without Ctrl, Pause is no break. Both the key position and the layout's key symbol are checked,
// and Cancel counts like Pause, so one of the four matching is enough.
bool IsUserBreak(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers) {
    if (!Has(modifiers, KMOD_CTRL)) return false;
    return scancode == SDL_SCANCODE_PAUSE || keycode == SDLK_PAUSE ||
           scancode == SDL_SCANCODE_CANCEL || keycode == SDLK_CANCEL;
}

// The two Shift keys are reported separately, while left and right Ctrl, and likewise Alt, share
// one bit. Left Shift with Caps Lock on gives 2 + 64 = 66.
int ShiftStateFromModifiers(Uint16 m) {
    int state = 0;
    if (Has(m, KMOD_RSHIFT)) state |= RightShift;
    if (Has(m, KMOD_LSHIFT)) state |= LeftShift;
    if (Has(m, KMOD_CTRL)) state |= CtrlKey;
    if (Has(m, KMOD_ALT)) state |= AltKey;
    if (Has(m, KMOD_SCROLL)) state |= ScrollLock;
    if (Has(m, KMOD_NUM)) state |= NumLock;
    if (Has(m, KMOD_CAPS)) state |= CapsLock;
    return state;
}

}  // namespace platform
