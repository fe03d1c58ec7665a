// The Plot menu's window-specific entries, by plot window. Each feature registers its plot
// window and parameters form; the report adds what it keeps of a window (references, tables).
#pragma once

#include <functional>

#include "ui/widget.h"

// The program's plot windows, looked up when the menu is used (actions may be registered
// before the windows exist).
Widget* FrequencyPlotWindow();  // the desktop window
Widget* TransientPlotWindow();
Widget* PolesZerosPlotWindow();
Widget* NoisePlotWindow();

struct PlotWindowActions {
    Widget* (*window)() = nullptr;
    Widget* (*parameters)() = nullptr;
    std::function<void()> saveReference, deleteReference, saveInReport;
};

// Registers the actions of the window `actions.window` returns: the members given replace
// those registered before for that window, the empty ones keep them.
void RegisterPlotWindow(const PlotWindowActions& actions);
// The actions registered for that window; nullptr when there are none.
const PlotWindowActions* PlotWindowActionsOf(const Widget* window);
void ResetPlotWindows();  // none registered
