// Text of the raster library: widths, heights, justification and where glyphs land.
#include <string>

#include "platform/font_bitmap.h"
#include "platform/font_stroked.h"
#include "raster_fixture.h"

using namespace raster;

namespace {

using RasterText = RasterScreen;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box InkBox(int color) {
    Box b;
    for (int y = 0; y <= getmaxy(); ++y)
        for (int x = 0; x <= getmaxx(); ++x)
            if (raster::Raster().pixels[y * (getmaxx() + 1) + x] == color) {
                b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The converted fonts cover printable ASCII: every character but the blank has ink.
TEST(RasterFonts, ConvertedFontsCoverPrintableAscii) {
    using namespace raster::fonts;
    for (int c = 32; c < 127; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        int bitmapInk = 0;
        for (int row = 0; row < 8; ++row) bitmapInk += Bitmap8x8[c][row] != 0;
        const StrokeGlyph& g = StrokeGlyphs[c - StrokeFirstChar];
        EXPECT_EQ(bitmapInk > 0, c != ' ');
        EXPECT_EQ(g.count > 0, c != ' ');
        EXPECT_LT(g.left, g.right);
    }
    EXPECT_LT(StrokeCapTop, StrokeBaseline);
}

TEST_F(RasterText, BitmapFontIsEightPixelsPerCharacter) {
    for (const std::string& s :
         {std::string(), std::string("A"), std::string("Main menu:"), std::string(60, 'W')}) {
        EXPECT_EQ(textwidth(s), 8 * static_cast<int>(s.size())) << s;
        EXPECT_EQ(textheight(s), 8);
    }
    settextstyle(DefaultFont, HorizDir, 2);
    EXPECT_EQ(textwidth("ab"), 32);
    EXPECT_EQ(textheight("ab"), 16);
}

TEST_F(RasterText, BitmapGlyphsStayInTheirCells) {
    setcolor(10);
    outtextxy(40, 30, "HM|g");
    const Box b = InkBox(10);
    EXPECT_GE(b.left, 40);
    EXPECT_LE(b.right, 40 + 31);
    EXPECT_GE(b.top, 30);
    EXPECT_LE(b.bottom, 37);
    EXPECT_GT(CountColor(10, 40, 30, 47, 37), 10) << "an H has ink in its cell";
    cleardevice();
    outtextxy(40, 30, "   ");
    EXPECT_EQ(CountColor(10, 0, 0, 639, 479), 0);
}

// The small font: lines 8 pixels apart, every character advancing by its own width, its ink
// within 7 pixels of the pen (the text log wraps when fewer than 7 pixels are left).
TEST_F(RasterText, SmallFontAdvancesByEachCharactersWidth) {
    settextstyle(SmallFont, HorizDir, 4);
    EXPECT_EQ(textheight("Hg"), 8);
    int narrowest = 100, widest = 0;
    std::string all;
    setcolor(1);
    for (int c = 33; c < 127; ++c) {
        const std::string s(1, static_cast<char>(c));
        cleardevice();
        outtextxy(100, 100, s);
        const Box ink = InkBox(1);
        EXPECT_GE(ink.left, 100) << s;
        EXPECT_LE(ink.right, 107) << s;
        const int w = textwidth(s);
        narrowest = std::min(narrowest, w);
        widest = std::max(widest, w);
        all += s;
    }
    EXPECT_LE(widest, 9);
    EXPECT_GE(narrowest, 1);
    EXPECT_LT(narrowest, widest);
    EXPECT_LT(textwidth("iii"), textwidth("WWW"));
    int sum = 0;
    for (char c : all) sum += textwidth(std::string(1, c));
    EXPECT_EQ(textwidth(all), sum);
    // A 12-character file name fits the 78-pixel columns of the directory listing.
    EXPECT_LT(textwidth("FILENAME.NET"), 78);
}

// A line of the small font fills rows 2..9 below the text position: capitals 2..7,
// descenders down to 9 (the selection canvas erases a letter by clearing those rows).
TEST_F(RasterText, SmallFontLineFillsRowsTwoToNineBelowTheTextPosition) {
    settextstyle(SmallFont, HorizDir, 4);
    setcolor(12);
    outtextxy(100, 50, "HEL");
    const Box caps = InkBox(12);
    EXPECT_EQ(caps.top, 52);
    EXPECT_EQ(caps.bottom, 57);
    EXPECT_GE(caps.left, 100);
    EXPECT_LE(caps.right, 100 + textwidth("HEL"));
    cleardevice();
    outtextxy(100, 50, "gjpqy");
    const Box descenders = InkBox(12);
    EXPECT_EQ(descenders.bottom, 59);
    cleardevice();
    std::string all;
    for (int c = 33; c < 127; ++c) all += static_cast<char>(c);
    outtextxy(0, 50, all);
    EXPECT_GE(InkBox(12).top, 51) << "brackets may reach one row above the capitals";
    EXPECT_LE(InkBox(12).bottom, 59);
}

// At the size of the message log the characters of the numbers must read as themselves: the
// 6 keeps an opening on its right between the top arc and the bowl (else it reads as an 8),
// and the ^ of the coefficient lines z^( stays above the middle of the capitals (an arrow
// with a stem down to the baseline reads as a t).
TEST_F(RasterText, SmallFontSixAndCaretReadAsThemselvesAtTheLogSize) {
    settextstyle(SmallFont, HorizDir, 4);
    setcolor(12);
    // Per row of the glyph's ink, whether the right half of the glyph has ink.
    auto rightHalfRows = [](char c) {
        cleardevice();
        outtextxy(100, 50, std::string(1, c));
        const Box b = InkBox(12);
        std::string rows;
        for (int y = b.top; y <= b.bottom; ++y) {
            bool ink = false;
            for (int x = (b.left + b.right + 1) / 2; x <= b.right; ++x)
                ink |= ScreenPixel(x, y) == 12;
            rows += ink ? '#' : '.';
        }
        return rows;
    };
    auto opensOnTheRight = [](const std::string& rows) {
        const auto gap = rows.find('.');
        return gap != std::string::npos && rows.find('#', gap) != std::string::npos;
    };
    EXPECT_TRUE(opensOnTheRight(rightHalfRows('6'))) << rightHalfRows('6');
    EXPECT_FALSE(opensOnTheRight(rightHalfRows('8'))) << rightHalfRows('8');

    cleardevice();
    outtextxy(100, 50, "^");
    EXPECT_LE(InkBox(12).bottom, 54) << "capitals span rows 52..57";
}

TEST_F(RasterText, JustificationPlacesTextAroundThePoint) {
    struct Case {
        int font, horizontal;
        const char* text;
    } cases[] = {
        {DefaultFont, LeftText, "Title"},  {DefaultFont, CenterText, "Title"},
        {DefaultFont, CenterText, "Odd"},  {DefaultFont, RightText, "Title"},
        {SmallFont, LeftText, "Messages"}, {SmallFont, CenterText, "Messages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " font " << c.font << " h " << c.horizontal);
        cleardevice();
        settextstyle(c.font, HorizDir, c.font == SmallFont ? 4 : 1);
        settextjustify(c.horizontal, TopText);
        setcolor(11);
        outtextxy(320, 100, c.text);
        const int w = textwidth(c.text);
        const int start = c.horizontal == LeftText     ? 320
                          : c.horizontal == CenterText ? 320 - w / 2
                                                       : 320 - w;
        const Box b = InkBox(11);
        EXPECT_GE(b.left, start);
        EXPECT_LE(b.left, start + 2);
        EXPECT_LE(b.right, start + w);
        EXPECT_GE(b.top, 100);
    }
}

TEST_F(RasterText, OuttextAdvancesOnlyWhenLeftJustified) {
    moveto(10, 20);
    outtext("abc");
    EXPECT_EQ(getx(), 34);
    EXPECT_EQ(gety(), 20);
    settextstyle(SmallFont, HorizDir, 4);
    outtext("Wi");
    EXPECT_EQ(getx(), 34 + textwidth("Wi"));
    settextjustify(CenterText, TopText);
    outtext("abc");
    EXPECT_EQ(getx(), 34 + textwidth("Wi"));
    outtextxy(0, 0, "xyz");
    EXPECT_EQ(getx(), 34 + textwidth("Wi")) << "outtextxy keeps the position";
}

TEST_F(RasterText, TextIsClippedToTheViewport) {
    setviewport(100, 100, 119, 107, true);
    setcolor(13);
    outtextxy(-4, 0, "MMMM");
    const Box b = InkBox(13);
    EXPECT_GE(b.left, 100);
    EXPECT_LE(b.right, 119);
    EXPECT_GT(CountColor(13, 100, 100, 119, 107), 0);
}

}  // namespace
