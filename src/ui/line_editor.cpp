// The in-place line editor of fields.
#include <algorithm>

#include "platform/input.h"
#include "ui/toolkit_internal.h"

namespace {

// Edits one string in a row of 8-pixel cells until Enter. EditLine reads a key, changes the text
// and the caller's cursor, then restores their limits and scrolls, and DrawEditor repaints the row
// before the next key. Positions count from 1, and length + 1 is the place for appending. The
// accepted text and the insert mode stay in the shared toolkit state, so a later edit can recall
// the one with Ctrl-R and starts in the other.
constexpr int MaxText = MaxTitleLength;

enum Char : int { Backspace = 8, Enter = 13, CtrlR = 18, Escape = 27 };

void DrawEditor(const std::string& text, int x, int y, int cursor, int first, int columns) {
    const ToolkitSettings& s = Toolkit().settings;
    ui::DefaultText();
    int length = static_cast<int>(text.size());
    int cell = 0;
    // The cursor's cell is drawn even past the end: "abc" with the cursor at 4 takes four cells.
    for (int p = first; cell < columns && (p <= length || p == cursor); ++p, ++cell) {
        int cx = x + 8 * cell;
        ui::FaceFill(cx, y, cx + 7, y + 7, s.FaceColor);
        char c = p <= length ? text[p - 1] : ' ';
        int color = s.EditTextColor;
        if (p == cursor) {
            // A blank has no pixels to show the cursor colour, so an underscore stands in for it.
            if (c == ' ') c = '_';
            color = Toolkit().InsertMode ? s.InsertCursorColor : s.OverwriteCursorColor;
        }
        gr::setcolor(color);
        gr::outtextxy(cx, y, std::string(1, c));
    }
    int rest = x + 8 * cell;
    int end = x + 8 * columns - 1;
    if (rest <= end) ui::FaceFill(rest, y, end, y + 7, s.FaceColor);
}

}  // namespace

void EditLine(std::string& text, int x, int y, int& cursor, int columns) {
    ToolkitState& g = Toolkit();
    HidePointer();
    if (static_cast<int>(text.size()) > MaxText) text.resize(MaxText);
    // A character typed as the very first key replaces the whole text; any other first key keeps
    // the text for editing.
    bool fresh = true;
    int first = 1;
    for (;;) {
        DrawEditor(text, x, y, cursor, first, columns);
        int key = ReadKey();
        int length = static_cast<int>(text.size());
        // An extended key arrives as 0 followed by its scan code, so a second read is needed.
        if (key == 0) {
            switch (ReadKey()) {
                case platform::scan::Home:
                    cursor = 1;
                    break;
                case platform::scan::End:
                    cursor = length + 1;
                    break;
                case platform::scan::Left:
                    if (cursor > 1) --cursor;
                    break;
                case platform::scan::Right:
                    if (cursor <= length && cursor < MaxText) ++cursor;
                    break;
                case platform::scan::Insert:
                    g.InsertMode = !g.InsertMode;
                    break;
                case platform::scan::Delete:
                    if (cursor <= length) text.erase(cursor - 1, 1);
                    break;
                default:
                    break;
            }
        } else if (key == Enter) {
            break;
        } else if (key == Backspace) {
            if (cursor > 1) {
                text.erase(cursor - 2, 1);
                --cursor;
            }
        } else if (key == CtrlR) {
            // The cursor is not moved here; the clamp below brings it back if the recalled text is
            // shorter.
            text = g.LastEditText;
        } else if (key > Escape) {
            char c = static_cast<char>(key);
            if (fresh) {
                text = std::string(1, c);
                cursor = 2;
            } else {
                if (g.InsertMode) {
                    text.insert(static_cast<std::size_t>(std::min(cursor - 1, length)), 1, c);
                } else if (cursor <= length) {
                    text[cursor - 1] = c;
                } else {
                    text.push_back(c);
                }
                // Inserting into a full text pushes its last character out.
                if (static_cast<int>(text.size()) > MaxText) text.resize(MaxText);
                if (cursor < MaxText) ++cursor;
            }
        }
        fresh = false;
        // The cursor may stand at most one place after the end.
        cursor = std::clamp(cursor, 1, static_cast<int>(text.size()) + 1);
        if (cursor < first) first = cursor;
        // Scrolls just far enough to show the cursor in the last cell: with 10 columns and the
        // cursor at 15, `first` becomes 6.
        if (cursor >= first + columns) first = cursor - columns + 1;
    }
    g.LastEditText = text;
}
