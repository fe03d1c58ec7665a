// A small desktop that shows every kind of widget: for judging the look of the toolkit.
#pragma once

#include "ui/widget.h"

// Creates the demo's windows, form, menus and text log on the started graphics; returns the
// first window to open. The desktop window opens the others.
Widget& BuildToolkitDemo();
// Builds the demo and opens its windows but the last one, which it returns (the first window
// of RunDesktop).
Widget& OpenToolkitDemo();
// Opens a window display when graphics are not started yet, then runs the demo desktop
// until "quit" is chosen or the last window is closed. 0 on success.
int RunToolkitDemo();
