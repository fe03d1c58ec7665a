// Key names and the scan codes of typed characters.
#include "app/script_keys.h"

#include <cctype>
#include <cstring>

namespace {

struct NamedKey {
    const char* name;
    int scan;
    int character;
};

constexpr NamedKey NamedKeys[] = {
    {"Up", 72, 0},    {"Down", 80, 0},     {"Left", 75, 0},   {"Right", 77, 0},
    {"Home", 71, 0},  {"End", 79, 0},      {"PgUp", 73, 0},   {"PgDn", 81, 0},
    {"Ins", 82, 0},   {"Del", 83, 0},      {"Enter", 28, 13}, {"Esc", 1, 27},
    {"Space", 57, 32}, {"Backspace", 14, 8}, {"Tab", 15, 9},
    {"F1", 59, 0},    {"F2", 60, 0},       {"F3", 61, 0},     {"F4", 62, 0},
    {"F5", 63, 0},    {"F6", 64, 0},       {"F7", 65, 0},     {"F8", 66, 0},
    {"F9", 67, 0},    {"F10", 68, 0},
};

// Keys of the main block: unshifted and shifted character of each scan code.
struct KeyRow {
    int firstScan;
    const char* plain;
    const char* shifted;
};

constexpr KeyRow KeyRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

platform::Key KeyForCharacter(char c) {
    if (c == ' ') return {57, ' '};
    for (const KeyRow& row : KeyRows) {
        if (const char* p = std::strchr(row.plain, c); p != nullptr && c != '\0')
            return {row.firstScan + static_cast<int>(p - row.plain), static_cast<unsigned char>(c)};
        if (const char* p = std::strchr(row.shifted, c); p != nullptr && c != '\0')
            return {row.firstScan + static_cast<int>(p - row.shifted), static_cast<unsigned char>(c)};
    }
    return {0, static_cast<unsigned char>(c)};  // not on the keyboard: a character without key
}

bool KeyByName(const std::string& name, platform::Key& key) {
    for (const NamedKey& named : NamedKeys) {
        if (name == named.name) {
            key = {named.scan, named.character};
            return true;
        }
    }
    if (name.size() == 1) {
        key = KeyForCharacter(name[0]);
        return true;
    }
    return false;
}
