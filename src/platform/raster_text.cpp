// Text of the raster library: the 8x8 bitmap font and the small stroked font.
#include <cmath>

#include "platform/font_bitmap.h"
#include "platform/font_stroked.h"
#include "platform/raster_state.h"

namespace raster {
namespace {

using namespace fonts;

// The stroked font at size 4: from the top of the capitals to the bottom of the
// descenders 8 rows, starting 2 rows below the text position (so rows 2..9 hold a line,
// capitals about 6 rows high), lines 8 pixels apart; other sizes scale linearly.
constexpr double StrokeInkRows = 8.0;
constexpr double StrokeCapOffset = 2.0;
constexpr int StrokeLinePixels = 8;
constexpr int StrokeNominalSize = 4;

// Eight rows span seven steps, hence the minus one: at size 4 the distance from capital top to
// descender bottom maps to 7 pixels, at size 8 to 14.
double StrokeScale(int size) {
    return (StrokeInkRows - 1) * size /
           (StrokeNominalSize * double(StrokeDescender - StrokeCapTop));
}

const StrokeGlyph* StrokeGlyphFor(unsigned char c) {
    if (c < StrokeFirstChar || c >= StrokeFirstChar + StrokeCharCount)
        c = ' ';  // characters the font lacks take the width of a blank
    return &StrokeGlyphs[c - StrokeFirstChar];
}

// Each advance is rounded to whole pixels by itself, so a string's width is the sum of rounded
// widths, not the rounded sum.
int StrokeAdvance(unsigned char c, int size) {
    const StrokeGlyph* g = StrokeGlyphFor(c);
    return static_cast<int>(std::lround((g->right - g->left) * StrokeScale(size)));
}

// Both textwidth and the drawing loop of outtextxy step by this value, so measured and drawn
// widths agree.
int CharAdvance(const RasterState& r, unsigned char c) {
    return r.font == SmallFont ? StrokeAdvance(c, r.charSize) : 8 * r.charSize;
}

void DrawBitmapChar(RasterState& r, const ScreenRect& area, int x, int y, unsigned char c) {
    const int s = r.charSize;
    for (int row = 0; row < 8; ++row) {
        const std::uint8_t bits = Bitmap8x8[c][row];
        if (!bits) continue;
        for (int col = 0; col < 8; ++col) {
            // Bit 7 is the leftmost dot; clear bits are skipped, leaving the background as it was.
            if (!((bits >> (7 - col)) & 1)) continue;
            // Each dot becomes an s by s square: at size 2, row 1, column 3 covers x + 6 to x + 7
            // and y + 2 to y + 3.
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx) {
                    const int px = x + col * s + dx, py = y + row * s + dy;
                    // StorePixel does no bounds check, so every pixel must be tested here.
                    if (area.Contains(px, py)) StorePixel(r, px, py, r.color, CopyPut);
                }
        }
    }
}

void DrawStrokeChar(RasterState& r, const ScreenRect& area, int x, int y, unsigned char c) {
    // Nothing is drawn for a character the font lacks, though the caller still advances by a
    // blank's width.
    if (c < StrokeFirstChar || c >= StrokeFirstChar + StrokeCharCount) return;
    const StrokeGlyph* g = StrokeGlyphFor(c);
    const double scale = StrokeScale(r.charSize);
    const double top = StrokeCapOffset * r.charSize / StrokeNominalSize;
    bool penDown = false;
    int lastX = 0, lastY = 0;
    for (int i = 0; i < g->count; ++i) {
        const StrokePoint& p = StrokePoints[g->first + i];
        // A pen-up entry carries no position: the next point only starts a new stroke.
        if (p.x == StrokePenUp) {
            penDown = false;
            continue;
        }
        const int px = x + static_cast<int>(std::lround((p.x - g->left) * scale));
        // Offset and scaled height are added before rounding: at size 4 capitals start at row 2
        // and descenders end at row 2 + 7 = 9.
        const int py = y + static_cast<int>(std::lround(top + (p.y - StrokeCapTop) * scale));
        if (penDown) PlainScreenLine(r, area, lastX, lastY, px, py, r.color);
        lastX = px;
        lastY = py;
        penDown = true;
    }
}

}  // namespace

// An unknown font records grError but still selects the default font and applies the size, held to
// 1..10.
void settextstyle(int font, int /*direction*/, int size) {
    RasterState& r = Raster();
    r.font = font == SmallFont ? SmallFont : DefaultFont;
    r.textDirection = HorizDir;  // vertical text is not offered
    r.charSize = size < 1 ? 1 : size > 10 ? 10 : size;
    if (font != DefaultFont && font != SmallFont) r.lastResult = grError;
}

void settextjustify(int horizontal, int vertical) {
    RasterState& r = Raster();
    // Both values are checked before either is stored, so a refused call changes neither.
    if (horizontal < LeftText || horizontal > RightText || vertical < BottomText ||
        vertical > TopText) {
        r.lastResult = grError;
        return;
    }
    r.horizontalJustify = horizontal;
    r.verticalJustify = vertical;
}

int textwidth(const std::string& text) {
    const RasterState& r = Raster();
    int width = 0;
    for (unsigned char c : text) width += CharAdvance(r, c);
    return width;
}

// The height is that of one line whatever the text holds: 8 at size 4 of the small font, 16 at
// size 2 of the bitmap font.
int textheight(const std::string& text) {
    const RasterState& r = Raster();
    (void)text;
    return r.font == SmallFont ? StrokeLinePixels * r.charSize / StrokeNominalSize : 8 * r.charSize;
}

void outtextxy(int x, int y, const std::string& text) {
    RasterState& r = Raster();
    if (!r.active) return;
    const ScreenRect area = DrawableArea(r);
    const int width = textwidth(text), height = textheight(text);
    // The sum is widened because a position near the int limits plus the viewport origin could
    // overflow int.
    long long left = static_cast<long long>(x) + r.viewport.x1;
    long long top = static_cast<long long>(y) + r.viewport.y1;
    if (r.horizontalJustify == CenterText) left -= width / 2;
    if (r.horizontalJustify == RightText) left -= width;
    if (r.verticalJustify == CenterText) top -= height / 2;
    if (r.verticalJustify == BottomText) top -= height;
    // Nothing of a line this far off the area can show (glyphs reach 2 size units past it).
    const long long margin = 16LL * r.charSize;
    // This test must precede the narrowing to int below, as it keeps left and top near the drawing
    // area.
    if (top > area.bottom || top + height + margin < area.top ||
        left + width + margin < area.left || left > area.right)
        return;
    int sx = static_cast<int>(left);
    const int sy = static_cast<int>(top);
    for (unsigned char c : text) {
        if (sx > area.right) break;
        const int advance = CharAdvance(r, c);
        // Characters wholly left of the area are not drawn but still advance sx, so later ones
        // keep their place.
        if (sx + 8 * r.charSize >= area.left) {
            if (r.font == SmallFont)
                DrawStrokeChar(r, area, sx, sy, c);
            else
                DrawBitmapChar(r, area, sx, sy, c);
        }
        sx += advance;
    }
}

void outtext(const std::string& text) {
    RasterState& r = Raster();
    outtextxy(r.cpX, r.cpY, text);
    // Only left-justified text moves the position, so successive calls join up; cpY stays, and the
    // move happens even when graphics are inactive.
    if (r.horizontalJustify == LeftText) r.cpX += textwidth(text);
}

}  // namespace raster
