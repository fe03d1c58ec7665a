// The selection canvas of the Sensitivity Analysis Parameters form, driven by clicks, drags
// and keys as a user does, and checked on the screen.
#include <gtest/gtest.h>

#include "circuit/desktop/circuit_state.h"
#include "responses/desktop/sensitivity_selection.h"
#include "sensitivity_desktop.h"

namespace {

// Drives the canvas that picks elements for the sensitivity analysis with simulated pointer and
// key events, then checks the netlist's flags and group letters and the pixels drawn. The fixture
// loads a ten-element circuit, marks the frequency results valid and opens the form. Its helpers
// turn an element number into a position through the same layout functions the canvas has, so the
// tests follow the layout while SelectionLayout pins its numbers. Checks needed between events go
// into Then, and Run must come before the final checks.
class SelectionCanvas : public SensitivityDesktop {
  protected:
    void SetUp() override {
        SensitivityDesktop::SetUp();
        LoadCircuit(DampedIntegratorNetlist(), 5);
        Validity().frequencyValid = true;
        OpenWindow(*Forms().sensitivity.window);
    }

    Widget& Selection() { return *Forms().sensitivity.canvas; }
    int Columns() { return SelectionColumns(Selection().width); }

    // Event position (relative to the canvas frame) of the middle of element k's cell.
    int CellX(int k) { return SelectionCell(k, Columns()).x + 30; }
    // Five pixels into the cell keeps the point inside the eight-pixel row that hit testing
    // assigns to the element: element 7 has its cell at y = 8 and is pointed at with y = 13.
    int CellY(int k) { return SelectionCell(k, Columns()).y + 5; }
    void PointAt(int x, int y) { MoveTo(ScreenX(Selection(), x), ScreenY(Selection(), y)); }
    void ClickCell(int k, int buttons = platform::LeftButton) {
        PointAt(CellX(k), CellY(k));
        Buttons(buttons);
        Release();
    }
    // Moves the pointer onto the canvas before the key. The position lies below the cells of the
    // ten elements, so no element is under it.
    void TypeOverCanvas(char c) {
        PointAt(5, 100);
        Key(30, c);
    }

    // Foreground pixels in the letter area of element k (canvas interior pixels).
    int LetterPixels(int k) {
        // One snapshot serves the whole count. The loops use interior coordinates, and the 1 added
        // to x and y steps over the frame, from which ScreenX and ScreenY measure. The area stops
        // at x + 5 because the name begins at x + 6.
        const std::vector<std::uint8_t> screen = Screen();
        const CellPosition at = SelectionCell(k, Columns());
        int n = 0;
        for (int y = at.y + 2; y <= at.y + 9; ++y)
            for (int x = at.x; x <= at.x + 5; ++x)
                n += PixelOf(screen, ScreenX(Selection(), x + 1), ScreenY(Selection(), y + 1)) ==
                     Selection().foreColor;
        return n;
    }
    // Counts foreground pixels in a rectangle of interior coordinates, with both corners included.
    int InkIn(int x1, int y1, int x2, int y2) {
        const std::vector<std::uint8_t> screen = Screen();
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += PixelOf(screen, ScreenX(Selection(), x + 1), ScreenY(Selection(), y + 1)) ==
                     Selection().foreColor;
        return n;
    }
    // Elements are numbered from 1 to elementCount.
    const Element& ElementAt(int k) { return Circuit().elements[k]; }
};

TEST_F(SelectionCanvas, ShowsNamesLettersAndHelp) {
    ASSERT_EQ(Circuit().elementCount, 10);
    ASSERT_EQ(Columns(), 5);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(ElementAt(k).name);
        const CellPosition at = SelectionCell(k, 5);
        EXPECT_GT(InkIn(at.x + 6, at.y, at.x + 50, at.y + 9), 10);
        if (ElementAt(k).inSensitivity)
            EXPECT_GT(LetterPixels(k), 3);
        else
            EXPECT_EQ(LetterPixels(k), 0);
    }
    EXPECT_GT(InkIn(1, 16, 300, 16 + 31), 200);  // the three help lines under the last row
    // Ten elements in five columns fill two rows of 8 pixels, so the help starts at y = 16.
    // Nothing may be drawn from y = 50 on.
    EXPECT_EQ(InkIn(1, 16 + 34, 300, 16 + 60), 0);
}

// The right click is issued inside Then, after the checks on the left click, so each button's
// effect is seen separately. A new selection must also drop the frequency results, which were
// computed without it.
TEST_F(SelectionCanvas, LeftSelectsWithTheCurrentLetterRightDeselects) {
    const int source = ElementNamed("I1"), gm = ElementNamed("Gm_MA");
    ASSERT_FALSE(ElementAt(source).inSensitivity);
    ClickCell(source);
    Then([&] {
        EXPECT_TRUE(ElementAt(source).inSensitivity);
        EXPECT_EQ(ElementAt(source).group, '*');
        EXPECT_GT(LetterPixels(source), 3);
        EXPECT_FALSE(Validity().frequencyValid);
        ClickCell(gm, platform::RightButton);
    });
    Run();
    EXPECT_FALSE(ElementAt(gm).inSensitivity);
    EXPECT_EQ(LetterPixels(gm), 0);
    EXPECT_GT(InkIn(SelectionCell(gm, 5).x + 6, 0, SelectionCell(gm, 5).x + 50, 9), 10)
        << "the name stays";
}

// 'B' and '7' must be ignored, leaving 'b' in force. Changing the letter affects later clicks
// only: element 3 keeps 'b' after '*' is chosen.
TEST_F(SelectionCanvas, LowerCaseLettersAndStarChooseTheGroup) {
    TypeOverCanvas('b');
    Then([&] {
        EXPECT_EQ(CurrentGroupLetter(), 'b');
        TypeOverCanvas('B');  // no case conversion
        TypeOverCanvas('7');
    });
    Then([&] {
        EXPECT_EQ(CurrentGroupLetter(), 'b');
        ClickCell(3);
    });
    Then([&] {
        EXPECT_EQ(ElementAt(3).group, 'b');
        TypeOverCanvas('*');
        ClickCell(4);
    });
    Run();
    EXPECT_EQ(CurrentGroupLetter(), '*');
    EXPECT_EQ(ElementAt(4).group, '*');
    EXPECT_EQ(ElementAt(3).group, 'b');
}

// The button stays down over three cells. The letter 'z' shows that the drag reached each of them,
// even one that was selected before; element 9, next in the row, must keep its '*'.
TEST_F(SelectionCanvas, DraggingSelectsEveryCellItCrosses) {
    TypeOverCanvas('z');
    PointAt(CellX(6), CellY(6));
    Buttons(platform::LeftButton);
    PointAt(CellX(7), CellY(7));
    PointAt(CellX(8), CellY(8));
    Release();
    Run();
    for (int k = 6; k <= 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(ElementAt(k).inSensitivity);
        EXPECT_EQ(ElementAt(k).group, 'z');
    }
    EXPECT_EQ(ElementAt(9).group, '*');
}

TEST_F(SelectionCanvas, ClicksOutsideTheCellsSelectNothing) {
    // A copy is needed, since Circuit() gives access to the live netlist the clicks could change.
    const Netlist before = Circuit();
    PointAt(5 * 60 + 3, CellY(5));  // inside the canvas, right of the last column
    Buttons(platform::LeftButton);
    Release();
    // This gives y = 21, in the third row, where the first element would be number 11 of 10.
    PointAt(CellX(1), CellY(10) + 8);  // below the last row
    Buttons(platform::LeftButton);
    Release();
    Run();
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(Circuit().elements[k].inSensitivity, before.elements[k].inSensitivity);
    // Still valid, so the clicks did not even count as a change of selection.
    EXPECT_TRUE(Validity().frequencyValid);
}

TEST_F(SelectionCanvas, WithoutNetlistTheCanvasStaysEmptyAndDeaf) {
    Validity().netlistValid = false;
    // Reopening makes the form draw itself for the new state. Element 1 starts unselected, so a
    // click that got through would show.
    CloseWindow(*Forms().sensitivity.window);
    OpenWindow(*Forms().sensitivity.window);
    EXPECT_EQ(InkIn(1, 0, 300, 60), 0);
    ClickCell(1);
    TypeOverCanvas('q');
    Run();
    EXPECT_FALSE(ElementAt(1).inSensitivity);
    EXPECT_EQ(CurrentGroupLetter(), '*');
}

TEST(SelectionLayout, CellsAndHits) {
    EXPECT_EQ(SelectionColumns(309), 5);
    // A canvas narrower than one 60-pixel column still gets one column.
    EXPECT_EQ(SelectionColumns(30), 1);
    EXPECT_EQ(SelectionCell(7, 5).x, 61);
    EXPECT_EQ(SelectionCell(7, 5).y, 8);
    struct Hit {
        int x, y, k;
    };
    // Rows for hits begin at y = 3: 3 to 10 is the first and 11 to 18 the second, and y = 0 still
    // counts as the first. Columns are 60 wide, so x = 299 is the fifth and 300 is outside. With
    // 12 elements, y = 19 gives element 11, while y = 27 would start at 16 and gives 0.
    for (const Hit& h : {Hit{0, 3, 1}, Hit{0, 0, 1}, Hit{59, 10, 1}, Hit{60, 11, 7}, Hit{299, 3, 5},
                         Hit{300, 3, 0}, Hit{0, 19, 11}, Hit{0, 27, 0}}) {
        SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
        EXPECT_EQ(SelectionElementAt(h.x, h.y, 5, 12), h.k);
    }
}

}  // namespace
