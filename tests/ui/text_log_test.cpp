// Text logs: the circular buffer, page drawing, wrapping, tabs, the scroll bar; canvases.
#include "toolkit_fixture.h"

namespace {

// One window holding one log. The tests read the log's pen and buffer positions directly and use
// LogX and LogY to find its pixels on the screen.
class TextLogs : public ToolkitTest {
  protected:
    Widget* window = nullptr;
    Widget* log = nullptr;

    // The capacity is set before the log is created and opened, so that the new log gets it.
    void MakeLog(int capacity, int width = 300, int height = 200) {
        g().settings.TextLogCapacity = capacity;
        window = &MakeWindow("Messages", 50, 50, width, height);
        log = CreateWidget(WidgetKind::TextLog);
        OpenWindow(*window);
    }
    // Converts an offset within the log to a screen column. The window's client area begins 5
    // pixels right of its corner and, for LogY, 22 pixels below it.
    int LogX(int dx) const { return window->x + 5 + log->x + dx; }
    int LogY(int dy) const { return window->y + 22 + log->y + dy; }
};

// The first append fills the buffer exactly and loses nothing, so all 10000 places are usable.
// After that each new character pushes out the oldest: one for "!" and three more for "?\r\n",
// which leaves the text from index 4 on.
TEST_F(TextLogs, AFullLogDropsTheOldestCharacters) {
    MakeLog(10000);
    std::string text;
    for (int i = 0; i < 10000; ++i) text.push_back(static_cast<char>('a' + i % 26));
    AppendText(*log, text);
    EXPECT_EQ(TextLogContents(*log), text);
    AppendText(*log, "!");
    EXPECT_EQ(TextLogContents(*log), text.substr(1) + "!");
    AppendText(*log, "?\r\n");
    EXPECT_EQ(TextLogContents(*log), text.substr(4) + "!?\r\n");
}

// A pen already on a multiple of 40 still moves on, from 80 to 120 and from 0 to 40, so a tab has
// a visible width wherever it stands.
TEST_F(TextLogs, TabsGoToTheNextMultipleOf40) {
    struct Case {
        int from, to;
    };
    for (Case c : {Case{79, 80}, Case{80, 120}, Case{3, 40}, Case{0, 40}}) {
        SCOPED_TRACE(c.from);
        Start();
        MakeLog(100);
        log->penX = static_cast<std::int16_t>(c.from);
        AppendText(*log, "\t");
        EXPECT_EQ(log->penX, c.to);
        EXPECT_EQ(log->penY, 0);
    }
}

TEST_F(TextLogs, LongLinesWrapAtTheTextWidth) {
    MakeLog(1000);
    EXPECT_EQ(log->width, 300 - 10);
    EXPECT_EQ(log->textWidth, 300 - 10 - 13);
    AppendText(*log, std::string(200, 'm'));
    // Each line is 8 pixels high, so a pen below 8 means that the 200 letters wrapped at least
    // twice.
    EXPECT_GT(log->penY, 8);
    EXPECT_LE(log->penX, log->textWidth + 10);
    // A carriage return where the line would wrap adds no empty line.
    Start();
    MakeLog(1000);
    AppendText(*log, "m");
    // The pen starts a line at column 3, so what lies beyond it is the width of one "m".
    int oneWidth = log->penX - 3;
    // Puts the pen at 271 of 277, close to the wrapping limit. If the log wrapped here and then
    // also obeyed the line break, the "m" would land on row 16 instead of 8.
    log->penX = static_cast<std::int16_t>(log->textWidth - 6);
    AppendText(*log, "\r\nm");
    EXPECT_EQ(log->penY, 8);
    EXPECT_EQ(log->penX, 3 + oneWidth);
}

TEST_F(TextLogs, TextIsDrawnInTheSmallFontEightPixelsPerLine) {
    MakeLog(1000);
    AppendText(*log, "ab\r\ncd\r\n");
    EXPECT_EQ(log->penY, 16);
    EXPECT_EQ(log->penX, 3);
    const std::vector<std::uint8_t> screen = Screen();
    // Counts the pixels in the text colour between two rows. The rows asked for are 1 to 7 and 9
    // to 15 for the two lines, and 17 to 30 for the space below, which must be empty.
    auto ink = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = LogX(3); x < LogX(40); ++x) n += PixelOf(screen, x, y) == log->foreColor;
        return n;
    };
    EXPECT_GT(ink(LogY(1), LogY(7)), 0);
    EXPECT_GT(ink(LogY(9), LogY(15)), 0);
    EXPECT_EQ(ink(LogY(17), LogY(30)), 0);
}

TEST_F(TextLogs, LongAppendsDrawPagesAndScrollingBackShowsTheFirstPage) {
    MakeLog(5000, 300, 120);  // height 120 - 27 = 93: 11 lines a page
    std::string text;
    // The 40 lines come to 350 characters, well within the capacity of 5000. Nothing is dropped,
    // so the first character stays at position 0.
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    AppendText(*log, text);
    EXPECT_NE(log->viewPos, 0) << "the last page is on screen";
    EXPECT_EQ(log->drawPos, log->writePos);
    // The scroll bar takes the 13 columns to the right of the text, and 8 columns in is about its
    // middle.
    const int column = LogX(log->textWidth + 8);

    // A click at the top of the track goes back to the first character.
    MoveTo(column, LogY(10));
    Buttons(platform::LeftButton);
    Release();
    Run();
    EXPECT_EQ(log->viewPos, 0);
    const ToolkitSettings& s = g().settings;
    EXPECT_EQ(Pixel(LogX(log->textWidth + 5), LogY(10)), s.LightEdgeColor)
        << "thumb at the top of the track";

    // The down arrow moves one line on.
    Click(column, LogY(log->height - 5));
    Run();
    EXPECT_EQ(log->viewPos, static_cast<int>(std::string("line 0\r\n").size()));
    // The up arrow goes back a line.
    Click(column, LogY(5));
    Run();
    EXPECT_EQ(log->viewPos, 0);

    // The next append jumps back to the end.
    AppendText(*log, "end\r\n");
    EXPECT_EQ(log->drawPos, log->writePos);
    EXPECT_NE(log->viewPos, 0);
}

TEST_F(TextLogs, ClearingEmptiesTheBufferAndThePage) {
    MakeLog(1000);
    AppendText(*log, "some text\r\n");
    ClearTextLog(*log);
    EXPECT_EQ(TextLogContents(*log), "");
    EXPECT_EQ(log->viewPos, 0);
    const std::vector<std::uint8_t> screen = Screen();
    for (int y = LogY(1); y < LogY(20); ++y)
        for (int x = LogX(1); x < LogX(100); ++x) ASSERT_EQ(PixelOf(screen, x, y), log->backColor);
    // The whole track is shown as a thumb when the log is empty.
    EXPECT_EQ(Pixel(LogX(log->textWidth + 5), LogY(10)), g().settings.LightEdgeColor);
}

// The second window is opened last and covers part of the log's window, so only the append can
// have brought the log back to the top.
TEST_F(TextLogs, AppendingBringsTheLogsWindowToTheFront) {
    MakeLog(1000);
    Widget& other = MakeWindow("Other", 100, 100, 300, 200);
    OpenWindow(other);
    AppendText(*log, "hello");
    EXPECT_EQ(g().TopWindow, window);
    EXPECT_EQ(TextLogContents(*log), "hello");
}

TEST_F(TextLogs, WithoutMemoryToRaiseItsWindowTheTextIsNotStored) {
    MakeLog(1000);
    AppendText(*log, "kept");
    Widget& other = MakeWindow("Other", 100, 100, 300, 200);
    OpenWindow(other);
    // Too little memory to raise the log's window. The raising has to succeed before the text is
    // stored, so "lost" is dropped for good and does not turn up once memory is back.
    platform::SetMemoryBudget(2500);
    AppendText(*log, "lost");
    EXPECT_FALSE(g().MemoryOk);
    EXPECT_EQ(g().TopWindow, &other);
    EXPECT_EQ(TextLogContents(*log), "kept");
    platform::SetMemoryBudget(platform::DefaultMemoryBudget);
    AppendText(*log, "!");
    EXPECT_EQ(TextLogContents(*log), "kept!");
}

using Canvases = ToolkitTest;

// The canvas fills the rest of the window: 200 - 10 - 10 = 180 wide and 150 - 20 - 27 = 103 high.
// Its viewport runs from (56, 73) to (234, 174), one pixel inside the frame.
TEST_F(Canvases, TheDrawProcedureDrawsInsideTheFrameAndTheViewportStaysThere) {
    Widget& win = MakeWindow("Plot", 40, 30, 200, 150);
    Widget& canvas = Make(WidgetKind::Canvas, "", 10, 20);
    canvas.backColor = 1;
    canvas.foreColor = 14;
    raster::ViewPort seen{};
    canvas.onAction = [&](Widget&) {
        seen = raster::getviewsettings();
        // Coordinates count from the viewport's corner, so this pixel appears on the screen at
        // (56, 73).
        raster::putpixel(0, 0, 4);
    };
    OpenWindow(win);
    EXPECT_EQ(canvas.width, 200 - 10 - 10);
    EXPECT_EQ(canvas.height, 150 - 20 - 27);
    EXPECT_EQ(seen.x1, 40 + 10 + 6);
    EXPECT_EQ(seen.y1, 30 + 20 + 23);
    EXPECT_EQ(seen.x2, 40 + 10 + canvas.width + 4);
    EXPECT_EQ(seen.y2, 30 + 20 + canvas.height + 21);
    // The window keeps the canvas's viewport after the draw procedure returns, so the corner it
    // holds is the one seen during drawing.
    EXPECT_EQ(win.clientViewport.x1, seen.x1);
    EXPECT_EQ(Pixel(seen.x1, seen.y1), 4);
    EXPECT_EQ(Pixel(seen.x1 - 1, seen.y1 - 1), 14) << "frame";
    EXPECT_EQ(Pixel(seen.x1 + 1, seen.y1 + 1), 1) << "fill";
}

}  // namespace
