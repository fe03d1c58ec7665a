// The table of plot windows and their Plot menu actions.
#include "shell/plot_windows.h"

#include <algorithm>
#include <vector>

#include "shell/program.h"

namespace {

std::vector<PlotWindowActions>& PlotWindows() {
    static std::vector<PlotWindowActions> windows;
    return windows;
}

}  // namespace

// Frequency plots go to the desktop window itself. These accessors read Program at each call, so
// they follow a window created later.
Widget* FrequencyPlotWindow() {
    return Program().DesktopWindow;
}
Widget* TransientPlotWindow() {
    return Program().TransientWindow;
}
Widget* PolesZerosPlotWindow() {
    return Program().PolesZerosWindow;
}
Widget* NoisePlotWindow() {
    return Program().NoiseWindow;
}

void RegisterPlotWindow(const PlotWindowActions& actions) {
    std::vector<PlotWindowActions>& windows = PlotWindows();
    auto same = std::find_if(windows.begin(), windows.end(), [&](const PlotWindowActions& a) {
        // Compares the accessors, not the windows they return, so actions can be registered before
        // the window exists.
        return a.window == actions.window;
    });
    if (same == windows.end()) {
        windows.push_back(actions);
        return;
    }
    // A repeated registration fills in or replaces only the actions it brings; an empty one keeps
    // what was there.
    if (actions.parameters) same->parameters = actions.parameters;
    if (actions.saveReference) same->saveReference = actions.saveReference;
    if (actions.deleteReference) same->deleteReference = actions.deleteReference;
    if (actions.saveInReport) same->saveInReport = actions.saveInReport;
}

const PlotWindowActions* PlotWindowActionsOf(const Widget* window) {
    // Without this test, null would match the first accessor whose window is not created yet. The
    // result points into the table, so a later registration may invalidate it.
    if (window == nullptr) return nullptr;
    for (const PlotWindowActions& actions : PlotWindows())
        if (actions.window && actions.window() == window) return &actions;
    return nullptr;
}

void ResetPlotWindows() {
    PlotWindows().clear();
}
