// File names: the netlist file a "Filename" entry names, the circuit name, and the name a
// press in the Directory window picks.
#include <gtest/gtest.h>

#include "circuit/desktop/directory_layout.h"
#include "circuit/netlist_parse.h"

namespace {

// Checks the text and pixel arithmetic behind choosing a netlist file: completing a typed entry,
// deriving the circuit name from the result, laying names out in columns and turning a press back
// into a name. ".net" is added only when the last path component has no dot, and the circuit name
// ends at the first dot of that component. Dots in directories, as in "./v1.2/cell.net", therefore
// count for neither.
TEST(FileNames, NetlistFileAndCircuitName) {
    struct Case {
        const char* entry;
        const char* file;
        const char* circuit;
    };
    const Case cases[] = {
        {"filter", "filter.net", "filter"},
        {"filter.net", "filter.net", "filter"},
        {"FILTER.CIR", "FILTER.CIR", "FILTER"},
        {"a.b.c", "a.b.c", "a"},
        {"filter.", "filter.", "filter"},
        {"C:\\CIRCUITS\\FILTER", "C:\\CIRCUITS\\FILTER.net", "C:\\CIRCUITS\\FILTER"},
        {"../examples/memory_cell", "../examples/memory_cell.net", "../examples/memory_cell"},
        {"./v1.2/cell.net", "./v1.2/cell.net", "./v1.2/cell"},
        {"", ".net", ""},
        // The field holds 60 characters: the extension is cut with it.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefg",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefg.",
         "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string file = NetlistFileName(c.entry);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(CircuitNameOf(file), c.circuit);
    }
}

// The column count is the width divided by 78, rounded down, but at least 1: 155 gives 1, 156
// gives 2. With 3 columns, name 4 lies in the second column of the second row, at x = 3 + 78 = 81.
TEST(DirectoryLayout, ColumnsOf78Pixels) {
    EXPECT_EQ(DirectoryColumns(89), 1) << "the smallest window";
    EXPECT_EQ(DirectoryColumns(155), 1);
    EXPECT_EQ(DirectoryColumns(156), 2);
    EXPECT_EQ(DirectoryColumns(245), 3) << "the default window";
    EXPECT_EQ(DirectoryColumns(10), 1);
    EXPECT_EQ(DirectoryNamePosition(0, 3).x, 3);
    EXPECT_EQ(DirectoryNamePosition(4, 3).x, 81);
    EXPECT_EQ(DirectoryNamePosition(4, 3).y, 8);
}

TEST(DirectoryLayout, PressPicksTheNameUnderIt) {
    struct Case {
        int px, py, columns, last, picked;
    };
    // Names run row by row, with rows 8 pixels high from y = 3. For (81, 11) with 3 columns, the
    // column is (81 - 3) / 78 = 1 and the row (11 - 3) / 8 = 1, giving 1 * 3 + 1 = 4. Presses
    // right of the last column or past the last name give -1.
    const Case cases[] = {
        {3, 3, 3, 6, 0},    {0, 0, 3, 6, 0},   {80, 10, 3, 6, 0},  {81, 10, 3, 6, 1},
        {81, 11, 3, 6, 4},  {236, 3, 3, 6, 2}, {237, 3, 3, 6, -1}, {3, 26, 3, 6, 6},
        {81, 26, 3, 6, -1}, {3, 27, 3, 6, -1}, {3, 3, 3, -1, -1},  {100, 3, 1, 4, -1},
        {50, 35, 1, 4, 4},  {-5, 3, 1, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.px << ", " << c.py << ")");
        EXPECT_EQ(DirectoryNameAt(c.px, c.py, c.columns, c.last), c.picked);
    }
}

TEST(DirectoryLayout, PickedNameKeepsTheMaskDirectory) {
    EXPECT_EQ(PickedFileName("*.net", "filter.net"), "filter.net");
    EXPECT_EQ(PickedFileName("C:\\CIRCUITS\\*.NET", "FILTER.NET"), "C:\\CIRCUITS\\FILTER.NET");
    EXPECT_EQ(PickedFileName("examples/*.net", "memory_cell.net"), "examples/memory_cell.net");
    EXPECT_EQ(PickedFileName("examples/*", "sub"), "examples/sub");
    // The 60 character limit holds here too: 55 + 1 for the slash leaves 4 for the name.
    EXPECT_EQ(PickedFileName(std::string(55, 'd') + "/*.net", "filter.net"),
              std::string(55, 'd') + "/filt");
}

}  // namespace
