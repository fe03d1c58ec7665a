// State of the whole program that several subsystems share: the menus, the desktop and plot
// windows, the plot colours and the aspect ratio.
#pragma once

#include <array>

#include "shell/plot_colors.h"
#include "ui/widget.h"

constexpr int SweepPoints = 601;
using CurveArray = std::array<double, SweepPoints>;

struct ProgramState {
    Widget* MainMenu = nullptr;
    Widget* PlotMenu = nullptr;
    Widget* MsgMenu = nullptr;
    Widget* MessagesWindow = nullptr;
    Widget* MessageLogWidget = nullptr;  // the TextLog of "Messages"
    Widget* DesktopWindow = nullptr;     // "BLIV": the frequency-response window
    Widget* FrequencyCanvas = nullptr;
    Widget* PolesZerosWindow = nullptr;
    Widget* PolesZerosCanvas = nullptr;
    Widget* TransientWindow = nullptr;
    Widget* TransientCanvas = nullptr;
    Widget* NoiseWindow = nullptr;
    Widget* NoiseCanvas = nullptr;
    std::array<int, 6> PlotColors = DefaultPlotColors;
    // yAspect / xAspect of the display: a pixel's height over its width (1 for square
    // pixels); a true circle's vertical radius in pixels is its horizontal one / AspectRatio.
    double AspectRatio = 1.0;
    int graphicsDriver = 0;  // the driver number given on the command line (0: detected)
};

ProgramState& Program();

// The shell's state as before start-up: program state, validity flags, forms and the
// command table.
void ResetShellState();
