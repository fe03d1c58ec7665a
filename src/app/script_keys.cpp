// Key names and the scan codes of typed characters.
#include "app/script_keys.h"

#include <cctype>
#include <cstring>

namespace {

// Maps key names and single characters to the scan code and character of a platform::Key.
// KeyByName searches NamedKeys first and hands any other one-character name to KeyForCharacter,
// which derives the scan code from the character's place in a KeyRows string. Both tables are
// constant, so lookups do not affect each other.
struct NamedKey {
    const char* name;
    int scan;
    int character;
};

namespace scan = platform::scan;

constexpr NamedKey NamedKeys[] = {
    {"Up", scan::Up, 0},        {"Down", scan::Down, 0},
    {"Left", scan::Left, 0},    {"Right", scan::Right, 0},
    {"Home", scan::Home, 0},    {"End", scan::End, 0},
    {"PgUp", scan::PgUp, 0},    {"PgDn", scan::PgDn, 0},
    {"Ins", scan::Insert, 0},   {"Del", scan::Delete, 0},
    {"Enter", scan::Enter, 13}, {"Esc", scan::Escape, 27},
    {"Space", scan::Space, 32}, {"Backspace", scan::Backspace, 8},
    {"Tab", scan::Tab, 9},      {"F1", scan::F1, 0},
    {"F2", scan::F2, 0},        {"F3", scan::F3, 0},
    {"F4", scan::F4, 0},        {"F5", scan::F5, 0},
    {"F6", scan::F6, 0},        {"F7", scan::F7, 0},
    {"F8", scan::F8, 0},        {"F9", scan::F9, 0},
    {"F10", scan::F10, 0},
};

// Keys of the main block: unshifted and shifted character of each scan code.
struct KeyRow {
    int firstScan;
    const char* plain;
    const char* shifted;
};

// Each string must follow scan code order without gaps, since the index is added to firstScan: 'c'
// is at index 3 of the last row, giving 43 + 3 = 46.
constexpr KeyRow KeyRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

platform::Key KeyForCharacter(char c) {
    if (c == ' ') return {scan::Space, ' '};
    for (const KeyRow& row : KeyRows) {
        // strchr also matches the terminating zero, hence the test of c. The cast keeps characters
        // above 127 from turning negative.
        if (const char* p = std::strchr(row.plain, c); p != nullptr && c != '\0')
            return {row.firstScan + static_cast<int>(p - row.plain), static_cast<unsigned char>(c)};
        if (const char* p = std::strchr(row.shifted, c); p != nullptr && c != '\0')
            return {row.firstScan + static_cast<int>(p - row.shifted),
                    static_cast<unsigned char>(c)};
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
    // A single character is accepted even when no row holds it; its scan code is then 0. On false,
    // key is left unchanged.
    if (name.size() == 1) {
        key = KeyForCharacter(name[0]);
        return true;
    }
    return false;
}
