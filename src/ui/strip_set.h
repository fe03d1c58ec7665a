// Saved screen areas: a rectangle kept as horizontal strips of at most 60 rows, each strip one
// image block of the raster library, with the storage taken from the memory budget.
#pragma once

#include <cstdint>
#include <vector>

#include "base/budget_buffer.h"
#include "ui/widget.h"

struct StripSet {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // screen rectangle, corners included
    int fullStrips = 0;                  // strips of 60 rows before the last one
    unsigned fullBlockSize = 0, lastBlockSize = 0;
    std::vector<BudgetBuffer<unsigned char>> blocks;  // fullStrips + 1 image blocks
    BudgetBuffer<unsigned char> header;               // the budget's share for this record
};

namespace ui {

// Bytes needed to save the rectangle: what the memory checks ask for.
std::int32_t SavedSize(int x1, int y1, int x2, int y2);

// Free memory left over the reserve: largest free block minus 2000 (may be negative).
long MemoryOverReserve();

// Copies the screen rectangle into a new strip set. The caller has checked the memory, so a
// failing allocation ends the program with a heap overflow.
StripSet* SaveScreen(int x1, int y1, int x2, int y2);
// Puts a strip set back where it was taken (whole-screen coordinates).
void RestoreScreen(const StripSet& set);
void ReleaseStrips(StripSet* set);

}  // namespace ui
