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

enum WriteMode : int { CopyPut = 0, XorPut = 1 };
enum FillStyle : int { EmptyFill = 0, SolidFill = 1, XHatchFill = 8, UserFill = 12 };
enum LineStyle : int { SolidLine = 0, DottedLine = 1, UserBitLine = 4 };
enum Font : int { DefaultFont = 0, SmallFont = 2 };
enum TextJustify : int { LeftText = 0, CenterText = 1, RightText = 2, BottomText = 0, TopText = 2 };
enum PutMode : int { CopyImage = 0, XorImage = 1 };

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
void cleardevice();

// Drawing area: later coordinates are relative to (x1, y1).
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

// Text: font 0 is the 8x8 bitmap font, font 2 the small stroked font.
void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
void outtext(const std::string& text);
void outtextxy(int x, int y, const std::string& text);
int textwidth(const std::string& text);
int textheight(const std::string& text);

// Image blocks: a header then one byte per pixel.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* block);
void putimage(int left, int top, const void* block, int mode);

// What a display needs to present the screen.
struct Frame {
    int width = 0, height = 0;
    const std::uint8_t* pixels = nullptr;  // colour index per pixel, row-major
    const Rgb* palette = nullptr;          // getmaxcolor() + 1 entries
};
Frame CurrentFrame();

}  // namespace raster
