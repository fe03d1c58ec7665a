// The plot colours for the display the program started on.
#pragma once

#include <array>

constexpr std::array<int, 6> DefaultPlotColors{15, 14, 7, 10, 11, 12};  // c1..c6

// Driver 1 (given on the command line) has its own colours; a two-colour display draws every
// curve in colour 1, whatever the driver.
std::array<int, 6> StartupPlotColors(int driverArgument, int maxColor);
