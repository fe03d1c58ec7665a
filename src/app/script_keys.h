// Keys of session scripts: a single character or a key name, as the PC keyboard gives them.
#pragma once

#include <string>

#include "platform/input.h"

// Up Down Left Right Home End PgUp PgDn Ins Del Enter Esc Space Backspace Tab F1..F10, or
// one character; false for anything else.
bool KeyByName(const std::string& name, platform::Key& key);
// The keystroke that types a character (US layout scan codes).
platform::Key KeyForCharacter(char c);
