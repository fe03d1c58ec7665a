// Plot colours at start-up.
#include "shell/plot_colors.h"

#include "platform/raster.h"

// Later tests override earlier ones, so maxColor 1 gives all ones even with the CGA driver.
std::array<int, 6> StartupPlotColors(int driverArgument, int maxColor) {
    std::array<int, 6> colors = DefaultPlotColors;
    if (driverArgument == raster::CGA) colors = {3, 1, 2, 3, 1, 2};
    if (maxColor == 1) colors = {1, 1, 1, 1, 1, 1};
    return colors;
}
