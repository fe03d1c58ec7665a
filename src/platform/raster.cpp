// Start-up, queries, drawing area, pen settings and pixels of the raster library.
#include <algorithm>

#include "platform/raster_state.h"

namespace raster {

// Holds the one raster state that the drawing functions share, with the screen as one colour index
// per pixel, row after row. A successful initgraph comes first: it looks up the mode, sizes the
// pixels and resets viewport and pens; closegraph drops the pixels again. Pixel coordinates count
// from the viewport origin, are shifted to screen coordinates and are checked before a pixel is
// touched. A refused call leaves a code behind, which graphresult hands out once.
RasterState& Raster() {
    static RasterState state;
    return state;
}

void ResetRaster() {
    Raster() = RasterState{};
}

// Gives the screen rectangle, both ends included, that drawing may touch. On a 640 pixel wide
// screen a clipped viewport from 600 to 700 yields columns 600 to 639. One wholly off the screen
// yields left greater than right, which callers must take as empty.
ScreenRect DrawableArea(const RasterState& r) {
    if (!r.active) return {};
    const ScreenRect screen{0, 0, r.mode.width - 1, r.mode.height - 1};
    if (!r.viewport.clip) return screen;
    return {std::max(screen.left, r.viewport.x1), std::max(screen.top, r.viewport.y1),
            std::min(screen.right, r.viewport.x2), std::min(screen.bottom, r.viewport.y2)};
}

// Accepts the corners in either order and returns screen coordinates. With the viewport origin at
// x = 100, the columns 50 to 10 become 110 to 150 before the cut. A rectangle outside the area
// comes back with its ends crossed, meaning empty.
ScreenRect ClipToViewport(const RasterState& r, int x1, int y1, int x2, int y2) {
    const ScreenRect area = DrawableArea(r);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // 64-bit so that coordinates near the int limits cannot wrap.
    const long long ox = r.viewport.x1, oy = r.viewport.y1;
    ScreenRect out;
    out.left = static_cast<int>(std::max<long long>(area.left, x1 + ox));
    out.right = static_cast<int>(std::min<long long>(area.right, x2 + ox));
    out.top = static_cast<int>(std::max<long long>(area.top, y1 + oy));
    out.bottom = static_cast<int>(std::min<long long>(area.bottom, y2 + oy));
    return out;
}

namespace {

// Replaces a code that has not been read yet, so graphresult tells only of the latest one.
void SetResult(int code) {
    Raster().lastResult = code;
}

// Everything initgraph and graphdefaults set apart from the mode.
void SetDefaults(RasterState& r) {
    // Size and colour count come from r.mode, so the mode must be stored before this runs.
    r.viewport = {0, 0, r.mode.width - 1, r.mode.height - 1, true};
    r.cpX = r.cpY = 0;
    // The highest colour index of the mode, such as 15 with sixteen colours.
    r.color = r.mode.colors - 1;
    r.writeMode = CopyPut;
    r.lineStyle = SolidLine;
    r.linePattern = 0xFFFF;
    r.lineThickness = NormWidth;
    r.fillStyle = SolidFill;
    r.fillColor = r.mode.colors - 1;
    r.userPattern.fill(0xFF);
    r.font = DefaultFont;
    r.textDirection = HorizDir;
    r.charSize = 1;
    r.horizontalJustify = LeftText;
    r.verticalJustify = TopText;
}

}  // namespace

void initgraph(int& driver, int& mode, const std::string& driverDirectory) {
    // The drivers are built in: the directory is accepted and not needed.
    (void)driverDirectory;
    RasterState& r = Raster();
    // Looked up before anything is changed. On refusal the caller's driver and mode keep their
    // values.
    const ModeLookup found = FindMode(driver, mode);
    if (!found.info) {
        // A refused start also ends a mode that was active before.
        r.active = false;
        r.pixels.clear();
        SetResult(found.result);
        return;
    }
    r.mode = *found.info;
    // Clears the screen as well, since every pixel is set to index 0 even when the size stays the
    // same.
    r.pixels.assign(static_cast<std::size_t>(r.mode.width) * r.mode.height, 0);
    r.active = true;
    SetDefaults(r);
    // Written back so that a caller who passed Detect learns which pair was chosen.
    driver = r.mode.driver;
    mode = r.mode.mode;
    SetResult(grOk);
}

int graphresult() {
    RasterState& r = Raster();
    const int code = r.lastResult;
    // Reading clears the code: a second call in a row returns grOk.
    r.lastResult = grOk;
    return code;
}

std::string grapherrormsg(int code) {
    switch (code) {
        case grOk:
            return "Graphics ready";
        case grNoInitGraph:
            return "Graphics have not been started";
        case grNotDetected:
            return "No graphics adapter found";
        case grFileNotFound:
            return "Graphics driver files are missing";
        case grInvalidDriver:
            return "Graphics driver number is not known";
        case grInvalidMode:
            return "Graphics mode is not offered by this driver";
        case grError:
            return "Graphics operation refused";
        default:
            return "Graphics failure, code " + std::to_string(code);
    }
}

void closegraph() {
    RasterState& r = Raster();
    r.active = false;
    r.pixels.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back.
    r.pixels.shrink_to_fit();
}

bool GraphicsActive() {
    return Raster().active;
}

int getmaxx() {
    // The last valid column, 639 for a width of 640. Without an active mode the result is 0.
    return Raster().active ? Raster().mode.width - 1 : 0;
}
int getmaxy() {
    return Raster().active ? Raster().mode.height - 1 : 0;
}
int getmaxcolor() {
    return Raster().active ? Raster().mode.colors - 1 : 0;
}

void getaspectratio(int& xAspect, int& yAspect) {
    // The active flag is not consulted: after closegraph the values of the last mode are still
    // returned.
    const RasterState& r = Raster();
    xAspect = r.mode.xAspect;
    yAspect = r.mode.yAspect;
}

void cleardevice() {
    RasterState& r = Raster();
    // Covers the whole screen whatever the viewport is, and leaves the viewport setting alone.
    // Without a mode there are no pixels and nothing is filled.
    std::fill(r.pixels.begin(), r.pixels.end(), 0);
    r.cpX = r.cpY = 0;
}

void clearviewport() {
    RasterState& r = Raster();
    if (!r.active) return;
    const ViewPort& v = r.viewport;
    // Cut to the screen here rather than taken from DrawableArea, which returns the whole screen
    // when clipping is off and would erase what lies outside the viewport.
    const ScreenRect area{std::max(0, v.x1), std::max(0, v.y1), std::min(r.mode.width - 1, v.x2),
                          std::min(r.mode.height - 1, v.y2)};
    // The column test keeps a viewport beside the screen from filling anything.
    for (int y = area.top; y <= area.bottom && area.left <= area.right; ++y)
        std::fill_n(r.pixels.begin() + static_cast<std::size_t>(y) * r.mode.width + area.left,
                    area.right - area.left + 1, 0);
    r.cpX = r.cpY = 0;
}

void setviewport(int x1, int y1, int x2, int y2, bool clip) {
    RasterState& r = Raster();
    if (!r.active) {
        SetResult(grNoInitGraph);
        return;
    }
    // An area reaching past the screen is kept as given (its origin stays where the caller
    // put it); drawing is cut to the screen in any case.
    if (x1 > x2 || y1 > y2) {
        SetResult(grError);
        return;
    }
    r.viewport = {x1, y1, x2, y2, clip};
    r.cpX = r.cpY = 0;
}

ViewPort getviewsettings() {
    return Raster().viewport;
}

void setcolor(int color) {
    Raster().color = color;
}
int getcolor() {
    return Raster().color;
}

void setwritemode(int mode) {
    // Any value other than XorPut selects plain copying.
    Raster().writeMode = mode == XorPut ? XorPut : CopyPut;
}

void putpixel(int x, int y, int color) {
    RasterState& r = Raster();
    const ScreenRect area = DrawableArea(r);
    // Widened before adding, so a coordinate near the int limits cannot overflow when the origin
    // is added.
    const long long sx = static_cast<long long>(x) + r.viewport.x1;
    const long long sy = static_cast<long long>(y) + r.viewport.y1;
    if (!area.Contains(sx, sy)) return;
    // Always copies: the mode chosen by setwritemode is not used for single pixels.
    StorePixel(r, static_cast<int>(sx), static_cast<int>(sy), color, CopyPut);
}

int getpixel(int x, int y) {
    const RasterState& r = Raster();
    if (!r.active) return 0;
    const long long sx = static_cast<long long>(x) + r.viewport.x1;
    const long long sy = static_cast<long long>(y) + r.viewport.y1;
    // Only the screen limits reading, not the viewport, so pixels outside a clipped viewport can
    // still be read. The 0 returned off the screen looks the same as colour 0.
    if (sx < 0 || sx >= r.mode.width || sy < 0 || sy >= r.mode.height) return 0;
    // On a screen 640 wide, column 3 of row 2 is element 2 * 640 + 3 = 1283.
    return r.pixels[static_cast<std::size_t>(sy) * r.mode.width + sx];
}

void moveto(int x, int y) {
    // Kept relative to the viewport origin and not checked against the screen.
    Raster().cpX = x;
    Raster().cpY = y;
}

void moverel(int dx, int dy) {
    Raster().cpX += dx;
    Raster().cpY += dy;
}

int getx() {
    return Raster().cpX;
}
int gety() {
    return Raster().cpY;
}

Frame CurrentFrame() {
    const RasterState& r = Raster();
    if (!r.active) return {};
    // The frame points into the state's own pixels, so it must not be used after initgraph,
    // closegraph or ResetRaster has replaced or released them.
    return {r.mode.width, r.mode.height, r.pixels.data(), r.mode.palette, r.mode.colors};
}

}  // namespace raster
