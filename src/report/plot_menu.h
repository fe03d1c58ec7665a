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

// What the window-specific entries do in one plot window. The window and its parameters form
// are looked up when the menu is used, so actions can be registered before either exists.
struct PlotWindowActions {
    Widget* (*window)();
    void (*saveReference)();
    void (*deleteReference)();
    void (*saveInReport)();
    Widget* (*parameters)();
};

// Registers the actions of the window `actions.window` returns, replacing those registered
// before with the same lookup. In a window with none registered only "close report file" acts.
void RegisterPlotWindow(const PlotWindowActions& actions);
// The actions of the frequency-response, transient-response and poles-and-zeros windows.
void RegisterProgramPlotWindows();

// The handler of the menu; the chosen entry is the menu's selected.
void OnPlotMenu(Widget& menu);
void OnPlotMenu(PlotMenuEntry entry);
