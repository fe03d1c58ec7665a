// Starting the graphics: the raster library, the pointer and the colour roles of the display.
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "ui/toolkit_internal.h"

namespace {

// Starts the raster library, then the pointer, then fits the colour roles to the display and
// paints the desktop. The order matters, since the later steps ask the running graphics mode for
// its size and colours.
void FitColourRoles(ToolkitSettings& s, int maxColor) {
    if (maxColor < 4) {
        s.FaceColor = 1;
        s.ActiveFaceColor = 2;
        s.LightEdgeColor = 3;
        s.PaperColor = 3;
        s.OverwriteCursorColor = 3;
        s.EditTextColor = 0;
        s.InsertCursorColor = 2;
        s.DesktopColor = 1;
    }
    // Applied on top of the block above, so a two-colour display keeps EditTextColor 0 and
    // DesktopColor 1 from there.
    if (maxColor == 1) {
        s.FaceColor = 0;
        s.ActiveFaceColor = 1;
        s.LightEdgeColor = 1;
        s.PaperColor = 1;
        s.OverwriteCursorColor = 1;
        s.InsertCursorColor = 1;
    }
}

}  // namespace

namespace ui {

void FillDesktop(const Rect& r) {
    const ToolkitSettings& s = Toolkit().settings;
    // Lets callers paint in screen coordinates without losing their own viewport.
    KeepViewport keep;
    FullScreenViewport();
    gr::setfillstyle(s.DesktopPattern, s.DesktopColor);
    gr::bar(r.x, r.y, r.x + r.width, r.y + r.height);
}

}  // namespace ui

bool InitGraphics(int driver, int mode) {
    ToolkitState& g = Toolkit();
    const char* directory = std::getenv("TPBGI");
    gr::initgraph(driver, mode, directory != nullptr ? directory : "");
    int result = gr::graphresult();
    if (result != gr::grOk) {
        // Text mode has to come back before the message is printed.
        platform::EnterTextMode();
        std::printf("%s\n", gr::grapherrormsg(result).c_str());
        std::fflush(stdout);
        return false;
    }
    InitPointer();
    FitColourRoles(g.settings, gr::getmaxcolor());
    // Uses DesktopColor, so the roles must be fitted first.
    if (!g.settings.AlwaysSaveUnder) ui::FillDesktop({0, 0, gr::getmaxx(), gr::getmaxy()});
    g.InsertMode = false;
    g.TopWindow = nullptr;
    g.IdleHook = nullptr;
    return true;
}
