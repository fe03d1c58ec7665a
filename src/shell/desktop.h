// The three pop-up menus and the four top-level windows of the desktop.
#pragma once

void CreateMenus();
// "Messages" with the message log, the desktop window "BLIV", "Poles and Zeros" and
// "Transient Response", in this order; the screen size must be known.
void CreatePlotWindows();
