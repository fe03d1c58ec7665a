// The pop-up menu of the plot canvases ("Plot menu:"): its five commands act on the plot
// window in which it was opened, the top window.
#pragma once

#include "ui/widget.h"

enum class PlotMenuEntry {
    SaveAsReference = 1,
    DeleteReference = 2,
    SaveInReportFile = 3,
    CloseReportFile = 4,
    Parameters = 5,
};

// What the report keeps of the frequency-response and transient-response windows: their
// references and tables. In a window with no actions registered only "close report file"
// acts.
void RegisterProgramPlotWindows();

// The handler of the menu; the chosen entry is the menu's selected.
void OnPlotMenu(Widget& menu);
void OnPlotMenu(PlotMenuEntry entry);
