// Text logs: a circular character buffer drawn page by page in the small font.
#include <algorithm>
#include <cmath>

#include "ui/toolkit_internal.h"

namespace {

enum : char { CarriageReturn = 13, LineFeed = 10, Tab = 9 };

constexpr int LineHeight = 8;
constexpr int LeftMargin = 3;

// Positions run from 0 to capacity, one slot more than the text can fill. The spare slot lets
// startPos == writePos mean an empty log and nothing else.
int Next(const Widget& log, int i) {
    return i < log.capacity ? i + 1 : 0;
}
int Previous(const Widget& log, int i) {
    return i > 0 ? i - 1 : log.capacity;
}
// Counts the characters from a forward to b, across the end of the buffer if need be. With
// capacity 4, from 3 to 1 is (1 - 3 + 5) % 5 = 3.
int Distance(const Widget& log, int a, int b) {
    return (b - a + log.capacity + 1) % (log.capacity + 1);
}
int Advance(const Widget& log, int i, int n) {
    return (i + n) % (log.capacity + 1);
}

int RoundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

void SmallText() {
    gr::settextstyle(gr::SmallFont, 0, 4);
    gr::settextjustify(gr::LeftText, gr::TopText);
}

// Blanks the log's area and makes the next character to be drawn the first of the page, by setting
// viewPos to drawPos. The count it raises is what DrawPending holds against its page limit.
void NewPage(Widget& log, int& pagesDrawn) {
    log.penX = LeftMargin;
    log.penY = 0;
    gr::setfillstyle(gr::SolidFill, log.backColor);
    gr::bar(log.x, log.y, log.x + log.textWidth, log.y + log.height);
    gr::setcolor(log.foreColor);
    gr::rectangle(log.x, log.y, log.x + log.textWidth, log.y + log.height);
    log.viewPos = log.drawPos;
    ++pagesDrawn;
}

// The track stands for all retained text and the thumb for the part from viewPos to drawPos. With
// a track of 100, 400 characters, and a page of 200 that starts at the 100th, the thumb is 50 long
// and sits 25 below the top. An empty log gets a thumb as long as the track.
void DrawScrollBar(const Widget& log) {
    const ToolkitSettings& s = Toolkit().settings;
    int left = log.x + log.textWidth + 5;
    int right = log.x + log.textWidth + 11;
    int trackTop = log.y + 10;
    int trackBottom = log.y + log.height - 10;
    int track = log.height - 20;
    int total = Distance(log, log.startPos, log.writePos);
    int thumbLength = track;
    int thumbTop = trackTop;
    if (total > 0) {
        thumbLength = RoundToInt(double(track) * Distance(log, log.viewPos, log.drawPos) / total);
        thumbTop =
            trackTop + RoundToInt(double(track) * Distance(log, log.startPos, log.viewPos) / total);
    }
    // Only the track above and below the thumb is filled; the thumb paints its own area.
    if (thumbTop > trackTop) ui::FaceFill(left, trackTop, right, thumbTop - 1, s.ActiveFaceColor);
    int below = thumbLength > 0 ? thumbTop + thumbLength + 1 : thumbTop;
    if (below <= trackBottom) ui::FaceFill(left, below, right, trackBottom, s.ActiveFaceColor);
    if (thumbLength > 0) BevelBox(left, thumbTop, 6, thumbLength, false, true);
}

// The pen's way through one character: a wrap, a new page, then the character itself.
// Returns whether the character starts a new page.
struct Pen {
    int x, y;
};
bool AdvancePen(const Widget& log, Pen& pen, char c) {
    bool newPage = false;
    // A carriage return is exempt from wrapping. Otherwise one that follows a full line would move
    // the pen down first, and the line feed after it would leave a blank line.
    if (pen.x + 7 > log.textWidth && c != CarriageReturn) {
        pen.x = LeftMargin;
        pen.y += LineHeight;
    }
    // The last line needs 12 pixels of room although lines are 8 apart. With height 100 a line at
    // 88 still fits, and the next at 96 starts a page.
    if (pen.y + 12 > log.height) {
        pen = {LeftMargin, 0};
        newPage = true;
    }
    switch (c) {
        case CarriageReturn:
            pen.x = LeftMargin;
            break;
        case LineFeed:
            pen.y += LineHeight;
            break;
        case Tab:
            // Moves to the next multiple of TabWidth. A pen already on a stop goes on to the
            // following one.
            pen.x = (pen.x / TabWidth + 1) * TabWidth;
            break;
        default:
            // The width depends on the current font, so SmallText must be in force before this
            // runs.
            pen.x += gr::textwidth(std::string(1, c));
            break;
    }
    return newPage;
}

// Where the last page of the pending text begins (the text before it is covered by that
// page as soon as it is drawn); writePos when the text fits on the current page.
int LastPageStart(const Widget& log) {
    SmallText();
    Pen pen{log.penX, log.penY};
    int start = log.writePos;
    for (int i = log.drawPos; i != log.writePos; i = Next(log, i)) {
        // Each page break overwrites the one before, so the last break remains.
        if (AdvancePen(log, pen, log.buffer[i])) start = i;
    }
    return start;
}

// Draws from drawPos to writePos. A negative limit means no limit, and then pages that would be
// covered at once are skipped. With a limit, drawing stops at the break after that many new pages
// and leaves drawPos on the first character not shown.
void DrawPending(Widget& log, int pageLimit) {
    int pagesDrawn = 0;
    // With nothing to draw the page is blanked instead. ClearTextLog relies on this.
    if (log.drawPos == log.writePos) {
        NewPage(log, pagesDrawn);
        return;
    }
    // Pages that a later page of the same text covers are laid out, not drawn.
    const int shownFrom = pageLimit < 0 ? LastPageStart(log) : log.writePos;
    bool hidden = shownFrom != log.writePos;
    SmallText();
    while (log.drawPos != log.writePos) {
        char c = log.buffer[log.drawPos];
        // At this character the pen stands just where LastPageStart found the break, so the page
        // test below succeeds and NewPage paints a fresh background.
        if (hidden && log.drawPos == shownFrom) hidden = false;
        if (hidden) {
            Pen pen{log.penX, log.penY};
            if (AdvancePen(log, pen, c)) {
                log.viewPos = log.drawPos;
                ++pagesDrawn;
            }
            log.penX = pen.x;
            log.penY = pen.y;
            log.drawPos = Next(log, log.drawPos);
            continue;
        }
        if (log.penX + 7 > log.textWidth && c != CarriageReturn) {
            log.penX = LeftMargin;
            log.penY += LineHeight;
        }
        if (log.penY + 12 > log.height) {
            // Returning here leaves the pen below the last line, so text appended later begins on
            // a new page.
            if (pagesDrawn == pageLimit) return;
            NewPage(log, pagesDrawn);
            SmallText();
        }
        switch (c) {
            case CarriageReturn:
                log.penX = LeftMargin;
                break;
            case LineFeed:
                log.penY += LineHeight;
                break;
            case Tab:
                log.penX = (log.penX / TabWidth + 1) * TabWidth;
                break;
            default:
                gr::setcolor(log.foreColor);
                gr::moveto(log.x + log.penX, log.y + log.penY);
                gr::outtext(std::string(1, c));
                // The pen is read back from the raster position after drawing, whereas AdvancePen
                // and BreaksPage add up gr::textwidth. The two must agree, or the predicted page
                // breaks shift.
                log.penX = gr::getx() - log.x;
                break;
        }
        log.drawPos = Next(log, log.drawPos);
    }
}

// Whether the text, drawn on from the pen, would start a new page after its first
// character: the layout of DrawPending without the drawing.
bool BreaksPage(const Widget& log, const std::string& text) {
    SmallText();
    int penX = log.penX, penY = log.penY;
    bool first = true;
    for (char c : text) {
        if (penX + 7 > log.textWidth && c != CarriageReturn) {
            penX = LeftMargin;
            penY += LineHeight;
        }
        if (penY + 12 > log.height) {
            // A break before the first character does not count, because the text then begins on a
            // fresh page anyway.
            if (!first) return true;
            penX = LeftMargin;
            penY = 0;
        }
        switch (c) {
            case CarriageReturn:
                penX = LeftMargin;
                break;
            case LineFeed:
                penY += LineHeight;
                break;
            case Tab:
                penX = (penX / TabWidth + 1) * TabWidth;
                break;
            default:
                penX += gr::textwidth(std::string(1, c));
                break;
        }
        first = false;
    }
    return false;
}

// Redraws the page that starts at viewPos.
void RedrawPage(Widget& log) {
    log.drawPos = log.viewPos;
    // A pen at the bottom edge makes the first character open a new page, which clears the old
    // one.
    log.penY = log.height;
    // A limit other than -1 also stops AppendText from jumping to the end of the text. AppendText
    // sets it back to -1 when it finishes.
    Toolkit().PageLimit = 1;
    AppendText(log, "");
}

}  // namespace

void AppendText(Widget& log, const std::string& text) {
    ToolkitState& g = Toolkit();
    Widget& window = *log.owner;
    if (g.TopWindow != &window) {
        OpenWindow(window);
        if (g.TopWindow != &window) {
            // The limit is reset on this way out too, so that it cannot affect a later append.
            g.PageLimit = -1;
            return;
        }
    }
    // The buffer is made on first use and again when capacity changes; in the second case the old
    // text is dropped.
    if (log.buffer.size() != static_cast<std::size_t>(log.capacity) + 1) {
        log.buffer.assign(static_cast<std::size_t>(log.capacity) + 1, '\0');
        log.startPos = log.viewPos = log.drawPos = log.writePos = 0;
    }
    HidePointer();
    ui::SetClientArea(window);
    gr::setfillstyle(gr::SolidFill, log.backColor);
    gr::setcolor(log.foreColor);
    // After scrolling back, text beyond the page on screen is still undrawn. An ordinary append
    // skips it and shows the new text only.
    if (g.PageLimit == -1 && log.drawPos != log.writePos) log.drawPos = log.writePos;
    for (char c : text) {
        log.buffer[log.writePos] = c;
        log.writePos = static_cast<std::int16_t>(Next(log, log.writePos));
        // If writePos caught up with startPos the log would look empty, so the oldest character is
        // given up. With capacity 4, the fifth character goes to slot 4, writePos wraps to 0 and
        // startPos moves to 1, leaving four characters. viewPos and drawPos move along when they
        // stand on the dropped one.
        if (log.writePos == log.startPos) {
            if (log.viewPos == log.startPos)
                log.viewPos = static_cast<std::int16_t>(Next(log, log.viewPos));
            if (log.drawPos == log.startPos)
                log.drawPos = static_cast<std::int16_t>(Next(log, log.drawPos));
            log.startPos = static_cast<std::int16_t>(Next(log, log.startPos));
        }
    }
    DrawPending(log, g.PageLimit);
    ui::DefaultText();
    DrawScrollBar(log);
    ui::UseClientViewport(*g.TopWindow);
    g.PageLimit = -1;
}

void AppendTextOnOnePage(Widget& log, const std::string& text) {
    ToolkitState& g = Toolkit();
    Widget& window = *log.owner;
    // The window comes forward before measuring, because BreaksPage starts from the log's current
    // pen.
    if (g.TopWindow != &window) OpenWindow(window);
    if (g.TopWindow == &window && !log.buffer.empty()) {
        // A pen below the last line makes the first character start the next page.
        if (BreaksPage(log, text)) log.penY = log.height;
        ui::DefaultText();
    }
    AppendText(log, text);
}

void ClearTextLog(Widget& log) {
    // drawPos is not reset here. AppendText moves it to writePos, finds nothing to draw and blanks
    // the page.
    log.startPos = log.viewPos = log.writePos = 0;
    AppendText(log, "");
}

std::string TextLogContents(const Widget& log) {
    std::string text;
    if (log.buffer.empty()) return text;
    for (int i = log.startPos; i != log.writePos; i = Next(log, i)) text.push_back(log.buffer[i]);
    return text;
}

std::string TextLogPage(const Widget& log) {
    std::string text;
    if (log.buffer.empty()) return text;
    // This is the page on screen because NewPage sets viewPos and drawing stops with drawPos just
    // behind the last character shown.
    for (int i = log.viewPos; i != log.drawPos; i = Next(log, i)) text.push_back(log.buffer[i]);
    return text;
}

namespace ui {

void DrawTextLog(Widget& log) {
    const ToolkitSettings& s = Toolkit().settings;
    const Widget& owner = *log.owner;
    if (log.fillWidth) log.width = static_cast<std::int16_t>(owner.width - log.x - FrameWidth);
    if (log.fillHeight) log.height = static_cast<std::int16_t>(owner.height - log.y - FrameHeight);
    // The 13 pixels hold the scroll bar: a gap of 3 and a box 10 wide.
    log.textWidth = static_cast<std::int16_t>(log.width - 13);
    int column = log.x + log.textWidth;
    BevelBox(column + 3, log.y, 10, log.height, true, true);
    // Up arrow: base 6 wide, apex 6 above; down arrow mirrored.
    int up[] = {column + 5, log.y + 8, column + 11, log.y + 8, column + 8, log.y + 2};
    int down[] = {column + 5, log.y + log.height - 8, column + 11, log.y + log.height - 8,
                  column + 8, log.y + log.height - 2};
    for (int k = 0; k < 2; ++k) {
        const int* t = k == 0 ? up : down;
        int outline = k == 0 ? s.DarkEdgeColor : s.LightEdgeColor;
        int last = k == 0 ? s.LightEdgeColor : s.DarkEdgeColor;
        SetFaceFill(s.FaceColor);
        gr::setcolor(outline);
        gr::fillpoly(3, t);
        gr::line(t[0], t[1], t[2], t[3]);
        gr::line(t[2], t[3], t[4], t[5]);
        gr::setcolor(last);
        gr::line(t[4], t[5], t[0], t[1]);
    }
    RedrawPage(log);
    SetClientArea(owner);
}

// Turns a press on the scroll bar into a new viewPos. The lowest 10 pixels go one line forward,
// the topmost 10 go one line back, and the part between jumps in proportion.
void ScrollTextLog(Widget& log) {
    const ToolkitState& g = Toolkit();
    int target = 0;
    if (g.EventY > log.height - 10) {
        int v = log.viewPos;
        // The search ends at drawPos, so one step down does not go beyond the text now on the
        // page.
        while (v != log.drawPos) {
            char c = log.buffer[v];
            v = Next(log, v);
            if (c == LineFeed) break;
        }
        log.viewPos = static_cast<std::int16_t>(v);
    } else {
        if (g.EventY >= 10) {
            int total = Distance(log, log.startPos, log.writePos);
            // With height 120, EventY 60 and 400 characters, the offset is 50 * 400 / 100 = 200.
            // The backward search then settles on the start of that line.
            int offset = RoundToInt(double(g.EventY - 10) * total / (log.height - 20));
            log.viewPos = static_cast<std::int16_t>(Advance(log, log.startPos, offset));
            target = 1;
        } else {
            // Going back a line takes two line feeds: the first ends the previous line, the second
            // ends the one before it. In "ab\ncd\nef" viewed from e, the search stops at the feed
            // after b, and the step forward lands on c.
            target = 2;
        }
        int lines = 0;
        while (log.viewPos != log.startPos) {
            log.viewPos = static_cast<std::int16_t>(Previous(log, log.viewPos));
            if (log.buffer[log.viewPos] == LineFeed && ++lines == target) break;
        }
        // The search stopped on a line feed, and the line begins one further. At startPos there is
        // no feed to step over.
        if (log.viewPos != log.startPos)
            log.viewPos = static_cast<std::int16_t>(Next(log, log.viewPos));
    }
    RedrawPage(log);
}

}  // namespace ui
