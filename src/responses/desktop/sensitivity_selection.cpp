// The selection canvas of the Sensitivity Analysis Parameters form and the reaction to "Do
// sensitivity analysis".
#include "responses/desktop/sensitivity_selection.h"

#include <algorithm>

#include "circuit/desktop/circuit_state.h"
#include "platform/raster.h"
#include "shell/form_builder.h"
#include "shell/forms.h"
#include "shell/validity.h"
#include "ui/events.h"
#include "ui/toolkit.h"

namespace {

// Shows the circuit's elements as a grid of names with their group prefixes, and lets keys and
// mouse presses choose which ones take part in the analysis. DrawSelection and SelectionEvent both
// derive the column count from the canvas width, so a press maps back to the cell that was drawn.
// A key only changes the letter held by CurrentGroupLetter; a press then writes that letter into
// the element, repaints its prefix and clears frequencyValid. Without a valid netlist neither
// handler does anything.
void UseSmallFont() {
    raster::settextstyle(raster::SmallFont, raster::HorizDir, 4);
}
void UseDefaultFont() {
    raster::settextstyle(raster::DefaultFont, raster::HorizDir, 1);
}

bool IsGroupKey(int code) {
    return code == '*' || (code >= 'a' && code <= 'z');
}

}  // namespace

// A canvas narrower than one cell still gets one column, which keeps SelectionCell from dividing
// by zero.
int SelectionColumns(int canvasWidth) {
    return std::max(1, canvasWidth / SelectionCellWidth);
}

CellPosition SelectionCell(int k, int columns) {
    CellPosition at;
    // With 3 columns, k = 5 gives 4 % 3 = 1 and 4 / 3 = 1, so the cell is at x = 61, y = 8.
    at.x = ((k - 1) % columns) * SelectionCellWidth + 1;
    at.y = ((k - 1) / columns) * SelectionRowHeight;
    return at;
}

int SelectionElementAt(int x, int y, int columns, int elementCount) {
    // Division truncates towards zero: a press just above the first row still hits it.
    const int column = x / SelectionCellWidth + 1;
    // Right of the last column there is no cell; without this test a press there would pick an
    // element of the next row.
    if (column > columns || column < 1) return 0;
    // With 3 columns, a press at (70, 12) gives column 2 and row 9 / 8 = 1, hence k = 5.
    const int k = ((y - 3) / SelectionRowHeight) * columns + column;
    return k >= 1 && k <= elementCount ? k : 0;
}

char& CurrentGroupLetter() {
    static char letter = '*';
    return letter;
}

void SensitivityAnalysisReaction() {
    const FormSet& forms = Forms();
    if (!Yes(*forms.sensitivity.doSensitivity, fields::DoSensitivity)) return;
    Validity().frequencyValid = false;
    OpenWindow(*forms.frequency.window);
}

void DrawSelection(Widget& canvas) {
    if (!Validity().netlistValid) return;
    const Netlist& circuit = Circuit();
    const int columns = SelectionColumns(canvas.width);
    UseSmallFont();
    raster::setcolor(canvas.foreColor);
    // With no elements the help lines start at the top.
    int lastRow = -SelectionRowHeight;
    for (int k = 1; k <= circuit.elementCount; ++k) {
        const Element& element = circuit.elements[k];
        const CellPosition at = SelectionCell(k, columns);
        raster::outtextxy(at.x + 6, at.y, element.name);
        if (element.inSensitivity) raster::outtextxy(at.x, at.y, std::string(1, element.group));
        lastRow = at.y;
    }
    raster::outtextxy(1, lastRow + 8, "Prefixes a..z: correlated groups; *: uncorrelated");
    raster::outtextxy(1, lastRow + 16, "Change w/mouse and [a]..[z], [*] keys");
    raster::outtextxy(1, lastRow + 24, "Press [s] in the fr. resp. graph to list sensitivities");
    UseDefaultFont();
}

void SelectionEvent(Widget& canvas) {
    if (!Validity().netlistValid) return;
    const ToolkitState& toolkit = Toolkit();
    const int code = toolkit.EventCode;
    if (code >= 0 && code <= LastKeyCode && IsGroupKey(code)) {
        // Affects later presses only; elements already marked keep their letters.
        CurrentGroupLetter() = static_cast<char>(code);
        return;
    }
    if (toolkit.EventButtons <= 0) return;
    Netlist& circuit = Circuit();
    const int columns = SelectionColumns(canvas.width);
    const int k = SelectionElementAt(toolkit.EventX, toolkit.EventY, columns, circuit.elementCount);
    if (k == 0) return;
    Element& element = circuit.elements[k];
    element.inSensitivity = toolkit.EventButtons == 1;  // any other button deselects

    const CellPosition at = SelectionCell(k, columns);
    ui::SetCanvasInterior(canvas);
    UseSmallFont();
    raster::setfillstyle(raster::SolidFill, canvas.backColor);
    // Clears just the six pixel columns of the prefix, since the name starts at x + 6.
    raster::bar(at.x, at.y + 2, at.x + 5, at.y + 9);
    if (element.inSensitivity) {
        // A deselected element skips this and keeps its old letter, undrawn.
        element.group = CurrentGroupLetter();
        raster::setcolor(canvas.foreColor);
        raster::outtextxy(at.x, at.y, std::string(1, element.group));
    }
    UseDefaultFont();
    Validity().frequencyValid = false;
}
