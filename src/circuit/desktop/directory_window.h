// The Directory window's canvas: the names matching "Mask" in columns, and the press that
// copies one into "Filename" of the Netlist File form.
#pragma once

#include "ui/widget.h"

// Draw procedure of the canvas and change handler of "Mask": a redraw by the toolkit passes
// the canvas itself; any other invoker makes the listing clear the canvas first.
void DrawDirectory(Widget& invoker);
// Event procedure of the canvas: a left press on a name picks it.
void DirectoryClick(Widget& canvas);

// What the last listing drew, for picking.
struct DirectoryListing {
    int columns = 1;
    int last = -1;  // number of the last name drawn, -1 when none
};
DirectoryListing& CurrentDirectoryListing();
