// The SDL2 window display: the framebuffer converted to true colour, scaled by the largest
// integer factor that fits the screen, letterboxed when the window is resized.
#include "platform/display_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/display_connection.h"
#include "platform/fault_trap.h"
#include "platform/input.h"

namespace platform {

// Integer division rounds the factor down and the tighter direction decides: 640 x 480 in 1920 x
// 1016 gives min(3, 2) = 2. An area smaller than the frame gives 0, raised to 1, so the scaled
// frame can be larger than the area. Empty frames return before the division.
int FitScale(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return 1;
    int scale = std::min(areaWidth / frameWidth, areaHeight / frameHeight);
    return scale < 1 ? 1 : scale;
}

FrameGeometry FitFrame(int frameWidth, int frameHeight, int areaWidth, int areaHeight) {
    FrameGeometry g;
    g.frameWidth = frameWidth;
    g.frameHeight = frameHeight;
    g.scale = FitScale(frameWidth, frameHeight, areaWidth, areaHeight);
    // The space left over is halved: 640 x 480 in 1500 x 1000 has scale 2 and offsets 110 and 20.
    // When the area is smaller than the frame, the offset stays at 0 and the frame's right or
    // bottom part is cut off.
    g.offsetX = std::max(0, (areaWidth - frameWidth * g.scale) / 2);
    g.offsetY = std::max(0, (areaHeight - frameHeight * g.scale) / 2);
    return g;
}

// The inverse of FitFrame. With scale 2 and offsets 110 and 20, window pixel (500, 300) is screen
// pixel (195, 140). Points on the left or top bar give 0, those on the right or bottom bar the
// last column or row: 1400 gives 645, clamped to 639. A geometry not yet filled in has frame size
// 0 and maps every point to (0, 0).
void WindowToScreen(const FrameGeometry& g, int windowX, int windowY, int& x, int& y) {
    int scale = g.scale < 1 ? 1 : g.scale;
    int sx = windowX - g.offsetX;
    int sy = windowY - g.offsetY;
    x = sx < 0 ? 0 : sx / scale;
    y = sy < 0 ? 0 : sy / scale;
    if (x > g.frameWidth - 1) x = std::max(0, g.frameWidth - 1);
    if (y > g.frameHeight - 1) y = std::max(0, g.frameHeight - 1);
}

void ConvertFrame(const raster::Frame& frame, int paletteEntries, int scale, std::uint32_t* out,
                  int pitchPixels) {
    // The table covers every value a byte can take, so the pixel loops need no range check
    // whatever the palette's length.
    std::uint32_t colours[256];
    for (std::uint32_t& c : colours) c = 0xFF000000u;
    int entries = paletteEntries > 256 ? 256 : paletteEntries;
    for (int i = 0; i < entries && frame.palette != nullptr; ++i) {
        const raster::Rgb& c = frame.palette[i];
        colours[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* source = frame.pixels + static_cast<std::size_t>(y) * frame.width;
        // Rows are found by the pitch, not by the frame's width, because a locked texture may pad
        // its rows. With scale 2 and a pitch of 1280, source row 10 starts at pixel 25600.
        std::uint32_t* row = out + static_cast<std::size_t>(y) * scale * pitchPixels;
        if (scale == 1) {
            for (int x = 0; x < frame.width; ++x) row[x] = colours[source[x]];
            continue;
        }
        std::uint32_t* p = row;
        for (int x = 0; x < frame.width; ++x) {
            std::uint32_t c = colours[source[x]];
            for (int k = 0; k < scale; ++k) *p++ = c;
        }
        // One output row of each block is built pixel by pixel and the other scale - 1 are copies
        // of it: at scale 3, source row y fills row 3y, which is then copied to 3y + 1 and 3y + 2.
        for (int k = 1; k < scale; ++k)
            std::memcpy(row + static_cast<std::size_t>(k) * pitchPixels, row,
                        sizeof(std::uint32_t) * frame.width * scale);
    }
}

namespace {

constexpr int DecorationAllowance = 64;  // title bar and borders the window manager adds

class WindowDisplay;

// What the display shares with the input side and the connection's watch, which have no pointer to
// the WindowDisplay. The display pointer does not own; the constructor sets it and Close clears
// it.
struct WindowState {
    WindowDisplay* display = nullptr;
    FrameGeometry geometry;
    bool inputAttached = false;
    bool connectionLost = false;  // the window system is gone: no call may reach it
};

WindowState& TheWindow() {
    static WindowState state;
    return state;
}

// Owns the window, its renderer and its texture. The window arrives hidden and is replaced at the
// first frame; the renderer and texture are made when Paint first needs them. A null window_ means
// closed, and Present then does nothing.
class WindowDisplay : public Display {
  public:
    explicit WindowDisplay(SDL_Window* window) : window_(window) { TheWindow().display = this; }
    ~WindowDisplay() override { Close(); }

    // The order counts: events come first because an exposure among them sets dirty_, then the
    // fitting, which may replace the window or lose it, and then the comparison that skips an
    // unchanged frame. The mask keeps SDL's arithmetic from trapping and holds back a user break
    // until the drawing is done.
    void Present(const raster::Frame& frame) override {
        if (window_ == nullptr || TheWindow().connectionLost) return;
        MaskedFaults masked;
        if (!TheWindow().inputAttached) DropEvents();
        if (window_ == nullptr) return;
        if (frame.width != frameWidth_ || frame.height != frameHeight_) FitWindow(frame);
        if (window_ == nullptr) return;
        if (!dirty_ && SameAsLast(frame)) return;
        Remember(frame);
        Paint(frame);
    }

    // May be called repeatedly: EnterTextMode and the destructor both come here, and the second
    // call finds window_ null.
    void Close() override {
        if (window_ == nullptr) return;
        if (TheWindow().connectionLost) {  // what the window held goes with the process
            window_ = nullptr;
            renderer_ = nullptr;
            texture_ = nullptr;
            if (TheWindow().display == this) TheWindow().display = nullptr;
            return;
        }
        MaskedFaults masked;
        // Renderer and texture go first, since they depend on the window. The video subsystem
        // started in OpenWindowDisplay is shut down last.
        DestroyRenderer();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (TheWindow().display == this) TheWindow().display = nullptr;
    }

    void Invalidate() { dirty_ = true; }
    bool Open() const { return window_ != nullptr; }

  private:
    // With a script feeding the input, the window's own events are read and dropped here.
    void DropEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                CloseRequested();
            // Window events still pass through the handler, so an uncovered window is repainted by
            // the same Present that drains the queue.
            if (event.type == SDL_WINDOWEVENT) window::HandleWindowEvent(event);
        }
    }

    void FitWindow(const raster::Frame& frame) {
        frameWidth_ = frame.width;
        frameHeight_ = frame.height;
        SDL_Rect bounds{0, 0, frame.width, frame.height};
        int displayIndex = SDL_GetWindowDisplayIndex(window_);
        // If the usable area cannot be read, the frame's own size stands in for it, which leads to
        // scale 1.
        if (SDL_GetDisplayUsableBounds(displayIndex < 0 ? 0 : displayIndex, &bounds) != 0) {
            bounds.w = frame.width;
            bounds.h = frame.height;
        }
        // With 640 x 480 and a usable area of 1920 x 1040, the height left is 976, so the scale is
        // 2, the window 1280 x 960 and its place (320, 40) from the area's corner.
        int scale = FitScale(frame.width, frame.height, bounds.w, bounds.h - DecorationAllowance);
        int width = frame.width * scale, height = frame.height * scale;
        int x = bounds.x + std::max(0, (bounds.w - width) / 2);
        int y = bounds.y + std::max(0, (bounds.h - height) / 2);
        if (!shown_) {
            // The first frame decides the size: the hidden window that proved the display
            // can be opened is replaced by one made with its final place and size, since
            // window systems without a manager ignore moves of a window not yet shown.
            DestroyRenderer();
            SDL_DestroyWindow(window_);
            window_ = SDL_CreateWindow("BLIV", x, y, width, height, SDL_WINDOW_RESIZABLE);
            if (window_ == nullptr) return;
            shown_ = true;
        } else {
            SDL_SetWindowSize(window_, width, height);
            SDL_SetWindowPosition(window_, x, y);
        }
        // The user cannot shrink the window below scale 1, where FitFrame would have to cut the
        // frame.
        SDL_SetWindowMinimumSize(window_, frame.width, frame.height);
        dirty_ = true;
    }

    // The count is checked first so that memcmp stays within the stored copy. Two shapes with
    // equal counts are no problem, since FitWindow has set dirty_ by then. The palette is compared
    // too: changing it recolours the screen without touching a pixel.
    bool SameAsLast(const raster::Frame& frame) const {
        std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
        if (lastPixels_.size() != count ||
            std::memcmp(lastPixels_.data(), frame.pixels, count) != 0)
            return false;
        return PaletteBytes(frame) == lastPalette_;
    }

    static int PaletteEntries(const raster::Frame& frame) {
        return frame.palette == nullptr ? 0 : frame.colors;
    }

    static std::vector<std::uint8_t> PaletteBytes(const raster::Frame& frame) {
        int entries = PaletteEntries(frame);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.palette);
        return std::vector<std::uint8_t>(bytes, bytes + entries * sizeof(raster::Rgb));
    }

    // Keeps copies, so that the next frame is compared with what was handed to Paint even if the
    // raster's buffer has been drawn on since.
    void Remember(const raster::Frame& frame) {
        std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
        lastPixels_.assign(frame.pixels, frame.pixels + count);
        lastPalette_ = PaletteBytes(frame);
        dirty_ = false;
    }

    void DestroyRenderer() {
        // The texture goes before its renderer, because destroying a renderer also frees its
        // textures and the pointer would then dangle.
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        texture_ = nullptr;
        renderer_ = nullptr;
    }

    // A 640 x 480 texture copied once per frame needs no GPU: the software renderer draws
    // into the window's own surface and spares the start of an accelerated context.
    bool EnsureRenderer() {
        if (renderer_ != nullptr) return true;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        return renderer_ != nullptr;
    }

    void Paint(const raster::Frame& frame) {
        if (!EnsureRenderer()) return;
        int width = 0, height = 0;
        // The size is read at each paint, so a resize by the user is followed here. The geometry
        // is stored for the input side, which must map the pointer with the same scale and offsets
        // as the picture shown.
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        FrameGeometry g = FitFrame(frame.width, frame.height, width, height);
        TheWindow().geometry = g;
        int textureWidth = frame.width * g.scale;
        int textureHeight = frame.height * g.scale;
        // The texture depends on the scaled size alone. Widening a 1280 x 960 window to 1400 x
        // 1000 keeps scale 2 and the texture; just the offsets change, to 60 and 20.
        if (texture_ == nullptr || textureWidth != textureWidth_ ||
            textureHeight != textureHeight_) {
            if (texture_ != nullptr) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, textureWidth, textureHeight);
            textureWidth_ = textureWidth;
            textureHeight_ = textureHeight;
            if (texture_ == nullptr) return;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        // SDL gives the pitch in bytes, and an ARGB8888 pixel takes four.
        ConvertFrame(frame, PaletteEntries(frame), g.scale, static_cast<std::uint32_t*>(pixels),
                     pitch / 4);
        SDL_UnlockTexture(texture_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // Clearing to black paints the letterbox bars, which the copy below does not cover.
        SDL_RenderClear(renderer_);
        SDL_Rect target{g.offsetX, g.offsetY, textureWidth, textureHeight};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    // Zero differs from the size of any real frame, so the first Present goes through FitWindow,
    // which makes the visible window.
    int frameWidth_ = 0, frameHeight_ = 0;
    bool dirty_ = true;
    bool shown_ = false;
    std::vector<std::uint8_t> lastPixels_;
    std::vector<std::uint8_t> lastPalette_;
};

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// SDL_VIDEODRIVER set means the caller chose a driver.
bool HasDisplayServer() {
    return IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// When no server answers, the video subsystem still starts with one of the drivers that
// draw into memory only; a window there is never seen and its input never comes.
bool ShowsAScreen(const char* driver) {
    // SDL reports a null driver name when no video driver is running.
    if (driver == nullptr) return false;
    for (const char* screenless : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, screenless) == 0) return false;
    return true;
}

// The drivers of the servers the environment names, in SDL's order of preference.
std::string ServersNamed() {
    // SDL tries the names of a comma-separated list in turn.
    if (IsSet("DISPLAY") && IsSet("WAYLAND_DISPLAY")) return "x11,wayland";
    return IsSet("WAYLAND_DISPLAY") ? "wayland" : "x11";
}

// The variables that name the display, for the reason when none can be reached.
std::string DisplayNamed() {
    std::string named;
    // Gives, for example, "DISPLAY=:0, SDL_VIDEODRIVER=x11"; variables that are unset or empty are
    // left out.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (!IsSet(variable)) continue;
        if (!named.empty()) named += ", ";
        named += std::string(variable) + "=" + std::getenv(variable);
    }
    return named;
}

}  // namespace

namespace window {

bool IsOpen() {
    return TheWindow().display != nullptr && TheWindow().display->Open() &&
           !TheWindow().connectionLost;
}

FrameGeometry Geometry() {
    return TheWindow().geometry;
}

void HandleWindowEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || TheWindow().display == nullptr) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // Marks the window for repainting without drawing; the next Present does the work even
            // if the frame is unchanged.
            TheWindow().display->Invalidate();
            break;
        default:
            break;
    }
}

void SetInputAttached(bool attached) {
    TheWindow().inputAttached = attached;
}

}  // namespace window

// Each failure sets whyNot and returns nullptr, and those after the subsystem's start shut it down
// again. The caller owns the result and must pass it to SetDisplay before PresentScreen can use
// it.
std::unique_ptr<Display> OpenWindowDisplay(std::string& whyNot) {
    if (TheWindow().display != nullptr) {
        whyNot = "a window is already open";
        return nullptr;
    }
    if (!HasDisplayServer()) {
        whyNot = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    MaskedFaults masked;
    // The hints must be set before SDL_InitSubSystem, which reads the driver choice and the signal
    // setting as it starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the exit routine owns SIGINT
    // Only the servers named are tried (a variable SDL_VIDEODRIVER still wins).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, ServersNamed().c_str());
    // The window's surface in plain memory, not through an accelerated renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = "the display cannot be reached (" + DisplayNamed() + "): " + SDL_GetError();
        return nullptr;
    }
    // The callback just sets a flag, which makes IsOpen false and keeps Present and Close from
    // calling SDL on a dead connection.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && SDL_strcasecmp(driver, "x11") == 0)
        WatchDisplayConnection([] { TheWindow().connectionLost = true; });
    if (!ShowsAScreen(SDL_GetCurrentVideoDriver())) {
        whyNot = "the display cannot be reached (" + DisplayNamed() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("BLIV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        whyNot = std::string("the window cannot be created: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own arrow
    auto display = std::make_unique<WindowDisplay>(window);
    // The hook is added once per process, however many windows are opened in turn: EnterTextMode
    // looks up the current display when it runs.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        AddExitHook(EnterTextMode);
    }
    return display;
}

}  // namespace platform
