// The translation of window-system keys into PC keystrokes (US layout scan codes) and of
// modifier states into the keyboard shift state. Pure functions, table-tested.
#pragma once

#include <SDL_keyboard.h>

#include "platform/input.h"

namespace platform {

// The keystroke a key press gives with these modifiers; false for keys that give none
// (modifier keys themselves, keys the PC keyboard does not have, unused combinations).
bool MapKey(SDL_Scancode scancode, Uint16 modifiers, Key& key);

// Ctrl+Break: the Pause key (or the keysym some systems give it with Ctrl) with Ctrl held.
bool IsUserBreak(SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers);

// The shift-state bits (ShiftBits) for an SDL modifier state.
int ShiftStateFromModifiers(Uint16 modifiers);

}  // namespace platform
