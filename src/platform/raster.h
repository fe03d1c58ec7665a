// The raster graphics library: an indexed-colour framebuffer with viewports, lines, fills,
// circles, two fonts and image blocks, in the calling conventions the toolkit relies on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

// Driver numbers accepted by initgraph; 0 detects (640x480, 16 colours).
enum Driver : int {
    Detect = 0,
    CGA = 1,
    EGA = 3,
    EGAMono = 5,
    HercMono = 7,
    VGA = 9,
};

// Result codes of graphresult(); 0 is success.
enum GraphResult : int {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grInvalidMode = -10,
    grError = -11,
};

// Write mode of line, lineto, linerel, rectangle, fillpoly's outline and bar3d's outline;
// every other operation (pixels, circles, fills, text) writes in copy mode.
enum WriteMode : int { CopyPut = 0, XorPut = 1 };
// Fill patterns: 0 fills with the background colour 0, 2..11 are fixed patterns of our own,
// 12 is the pattern given to setfillpattern. Pattern bits set take the fill colour, clear
// bits colour 0; patterns are aligned to the screen, bit 7 of a byte leftmost.
enum FillStyle : int {
    EmptyFill = 0,
    SolidFill = 1,
    LineFill = 2,
    HatchFill = 7,
    XHatchFill = 8,
    CloseDotFill = 11,
    UserFill = 12,
};
// Line styles: a 16-bit pattern repeated along each line from its first pixel, bit 15 first.
enum LineStyle : int {
    SolidLine = 0,
    DottedLine = 1,
    CenterLine = 2,
    DashedLine = 3,
    UserBitLine = 4
};
enum LineThickness : int { NormWidth = 1, ThickWidth = 3 };
enum Font : int { DefaultFont = 0, SmallFont = 2 };
enum TextDirection : int { HorizDir = 0 };
enum TextJustify : int { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
enum PutMode : int { CopyImage = 0, XorImage = 1, OrImage = 2, AndImage = 3, NotImage = 4 };

// Largest block getimage/putimage accept: a 60-row strip of the widest screen must fit.
constexpr unsigned MaxImageBlock = 65535;

struct ViewPort {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // screen coordinates, inclusive
    bool clip = true;
};

struct Rgb {
    std::uint8_t r, g, b;
};

// Start-up and queries.
void initgraph(int& driver, int& mode, const std::string& driverDirectory);
int graphresult();  // the last result, reset to grOk by the call
std::string grapherrormsg(int code);
void closegraph();
bool GraphicsActive();
int getmaxx();
int getmaxy();
int getmaxcolor();
void getaspectratio(int& xAspect, int& yAspect);
void cleardevice();    // the whole screen to colour 0; position (0, 0)
void clearviewport();  // the drawing area to colour 0; position (0, 0)

// Drawing area: later coordinates are relative to (x1, y1); with clip off drawing reaches
// the whole screen. An area may reach past the screen (drawing is cut to the screen); one
// with x1 > x2 or y1 > y2 is refused (grError). Resets the position to (0, 0).
void setviewport(int x1, int y1, int x2, int y2, bool clip);
ViewPort getviewsettings();

// Pen and modes.
void setcolor(int color);
int getcolor();
void setwritemode(int mode);
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int style, int color);
void setfillpattern(const std::uint8_t pattern[8], int color);

// Pixels and lines.
void putpixel(int x, int y, int color);
int getpixel(int x, int y);
void moveto(int x, int y);
void moverel(int dx, int dy);
void lineto(int x, int y);
void linerel(int dx, int dy);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
int getx();
int gety();

// Fills.
void bar(int left, int top, int right, int bottom);
void bar3d(int left, int top, int right, int bottom, int depth, bool topFlag);
void fillpoly(int pointCount, const int* xyPairs);
void floodfill(int x, int y, int borderColor);

// Text: font 0 is the 8x8 bitmap font (size n: n x n pixels per dot), font 2 the small
// stroked font (size 4: a line of text fills rows 2..9 below the position, capitals about
// 6 rows high, lines 8 pixels apart, each character advancing by its own width, at most 9).
// Only horizontal text. Text is drawn in the pen colour; with top justification the
// position is the top of the line, with left justification its left edge.
void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
void outtext(const std::string& text);
void outtextxy(int x, int y, const std::string& text);
int textwidth(const std::string& text);
int textheight(const std::string& text);

// Image blocks: a 4-byte header (width and height, 16 bits each, low byte first) then one
// byte per pixel, row by row. imagesize is 0 (and grError) when the block would exceed
// MaxImageBlock. Pixels off the screen read as 0; putimage clips to the drawing area.
constexpr unsigned ImageHeaderSize = 4;
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* block);
void putimage(int left, int top, const void* block, int mode);

// What a display needs to present the screen.
struct Frame {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;  // colour index per pixel, row-major
    const Rgb* palette = nullptr;          // colors entries
    int colors = 0;                        // getmaxcolor() + 1
};
Frame CurrentFrame();

struct RasterState;
RasterState& Raster();  // the single instance (raster_state.h)
void ResetRaster();     // back to the state before initgraph, for tests

}  // namespace raster
