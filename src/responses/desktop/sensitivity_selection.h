// Which elements take part in the sensitivity analysis and in which correlated group: the
// selection canvas of the Sensitivity Analysis Parameters form, the reaction to "Do
// sensitivity analysis", and the group selection file beside the netlist.
#pragma once

#include <string>

#include "circuit/netlist.h"
#include "responses/group_file.h"
#include "ui/widget.h"

// --- Layout of the selection canvas, in canvas pixels: cells of 60 x 8, element k
// (1-based) in row (k - 1) div columns, column (k - 1) mod columns.
constexpr int SelectionCellWidth = 60;
constexpr int SelectionRowHeight = 8;

int SelectionColumns(int canvasWidth);  // at least 1
struct CellPosition {
    int x = 0, y = 0;  // the group letter's position; the name starts at x + 6
};
CellPosition SelectionCell(int k, int columns);
// The element under an event position (canvas-relative), or 0 for none.
int SelectionElementAt(int x, int y, int columns, int elementCount);

// The group letter that clicks give, '*' at first; kept for the whole run.
char& CurrentGroupLetter();

// --- The handlers.
void SensitivityAnalysisReaction();  // "Do sensitivity analysis"; also after a discount
void DrawSelection(Widget& canvas);
void SelectionEvent(Widget& canvas);
void ReadGroups();   // "Read"
void WriteGroups();  // "Write"
